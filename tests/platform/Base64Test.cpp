/*
 * Checks Base64 in both directions against known pairs and by round trips, then which loosely
 * formatted text the decoder accepts and which it refuses.
 */
#include "platform/Base64.h"

#include <gtest/gtest.h>

TEST(Base64Test, MatchesTheStandardVectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        EXPECT_EQ(Base64::Decode(encoded), plain) << encoded;
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // 37 leaves remainder 1 when divided by 3, so the lengths 0, 37, 74 and on to 222 go through
    // all three padding forms.
    for (size_t n = 0; n <= all.size(); n += 37)
        EXPECT_EQ(Base64::Decode(Base64::Encode(all.substr(0, n))), all.substr(0, n));
}

TEST(Base64Test, SkipsWhitespaceAndRefusesMalformedText) {
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(Base64::Decode(" Zg = = "), "f");
    // Missing or excess padding, text after the padding and the URL-safe "-" each give nullopt,
    // not a partial result.
    for (const char* bad : {"Zg", "Zg=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!", "Zm-v", "Zg=a", "Zm9vY"})
        EXPECT_EQ(Base64::Decode(bad), std::nullopt) << bad;
}
