// The auth code against OpenSSL's own command-line output, and the secret table of the settings.
#include "online/Crypto.h"

#include <gtest/gtest.h>

#include "online/ConstantData.h"
#include "platform/Base64.h"
#include "platform/Settings.h"

namespace {
// Consecutive byte values: bytes(0x01, 32) gives 01 to 20 in hex. Zero bytes are kept, since the
// string is built by length and not from a C string.
std::string bytes(int first, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(first + i));
    return s;
}
}  // namespace

TEST(Crypto, AuthCodeEqualsOpensslEncAes256Cbc) {
    // echo -n 1700000000 | openssl enc -aes-256-cbc -a -K 0102..1f20 -iv 0001..0e0f
    const std::string key = Base64::Encode(bytes(0x01, 32));
    const std::string iv = Base64::Encode(bytes(0x00, 16));
    // Ten characters pad to one 16-byte block, which Base64 writes as 24 characters. Comparing
    // with a fixed output catches a mistake that encrypting and decrypting would share.
    EXPECT_EQ(Crypto::CreateAuthCode("1700000000", key, iv), "DnY90G6MiehtabC6BWrssA==");
    EXPECT_EQ(Crypto::ReadAuthCode("DnY90G6MiehtabC6BWrssA==", key, iv), "1700000000");
}

TEST(Crypto, EmptyOrMalformedInputsAreRefusedBeforeEncrypting) {
    const std::string key = Base64::Encode(bytes(0x01, 32));
    const std::string iv = Base64::Encode(bytes(0x00, 16));
    EXPECT_FALSE(Crypto::CreateAuthCode("", key, iv));
    EXPECT_FALSE(Crypto::CreateAuthCode("1", "", iv));
    EXPECT_FALSE(Crypto::CreateAuthCode("1", key, ""));
    // Valid Base64, but AES-256 needs a key of 32 bytes, so the decoded length has to be checked
    // too.
    EXPECT_FALSE(Crypto::CreateAuthCode("1", Base64::Encode(bytes(1, 16)), iv)) << "a 16-byte key";
    // Another key does not read the code (bad padding), and garbage is no code.
    EXPECT_NE(Crypto::ReadAuthCode("DnY90G6MiehtabC6BWrssA==", Base64::Encode(bytes(2, 32)), iv),
              "1700000000");
    EXPECT_FALSE(Crypto::ReadAuthCode("not base64!", key, iv));
    EXPECT_FALSE(Crypto::ReadAuthCode("", key, iv));
}

TEST(Crypto, TheShippedSecretBuildsAKeyAndAnIv) {
    Settings::Reload();
    auto key = Base64::Decode(ConstantData::AuthKey());
    auto iv = Base64::Decode(ConstantData::AuthIv());
    ASSERT_TRUE(key && iv);
    EXPECT_EQ(key->size(), 32u);
    EXPECT_EQ(iv->size(), 16u);
    // Base64 writes 32 bytes as 44 characters and 16 bytes as 24, which matches the sizes of these
    // two tables.
    EXPECT_EQ(ConstantData::ARY_KROW().size(), 44u);
    EXPECT_EQ(ConstantData::ARY_ICOL().size(), 24u);
}

TEST(Crypto, IndexTablesWithWrongShapesAreRefused) {
    // The result agrees with 4 * 16 + 1 = 65, the code of "A", and 4 * 16 + 2 = 66, the code of
    // "B".
    EXPECT_EQ(Crypto::VALUE({1, 2}, {4, 4}, 16), "AB");
    for (const char* text : {"", "16", "16;1;1;1;1", "x;1;1;1;1", "0;1;1;1;1"})
        EXPECT_FALSE(Crypto::ParseIndexTable(text)) << text;
}
