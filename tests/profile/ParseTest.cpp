/*
 * Checks the conversion of text to numbers and booleans, and of Unix seconds to local ticks. Good
 * input must read quietly into its value, while bad input must yield zero or false and exactly one
 * log line with fixed wording. The log is captured anew for each bad input, so lines cannot mix
 * between cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "platform/DeviceClock.h"
#include "profile/Parse.h"

TEST(Parse, GoodNumbersReadWithThePointAsDecimalSeparator) {
    EXPECT_EQ(Parse::StringToInt(" 42 "), 42);
    EXPECT_EQ(Parse::StringToInt("-7"), -7);
    // Nine billion does not fit in 32 bits, so this shows that the whole 64-bit range is used.
    EXPECT_EQ(Parse::StringToLong("9000000000"), 9000000000LL);
    EXPECT_FLOAT_EQ(Parse::StringToFloat("1.5"), 1.5f);
    EXPECT_TRUE(Parse::StringToBoolean("TRUE"));
    EXPECT_FALSE(Parse::StringToBoolean("false"));
}

TEST(Parse, BadInputGivesZeroAndOneExactLogLine) {
    const std::string format = "\nInput string was not in a correct format.";
    struct Case {
        const char* kind;
        std::string input, line;
    };
    // Empty input and failed booleans log the first line alone. For other bad numbers a second
    // line gives the reason, either the format or the range. The two range cases are each one
    // above the largest value of their type.
    const Case cases[] = {
        {"int", "", "Utility - Parse string  value to int value is failed"},
        {"int", "12x", "Utility - Parse string 12x value to int value is failed" + format},
        {"int", "1.5", "Utility - Parse string 1.5 value to int value is failed" + format},
        {"int", "2147483648",
         "Utility - Parse string 2147483648 value to int value is failed\nValue was either too large or too "
         "small for an Int32."},
        {"long", "", "Utility - Parse string  value to long value is failed"},
        {"long", "9223372036854775808",
         "Utility - Parse string 9223372036854775808 value to long value is failed\nValue was either too "
         "large or too small for an Int64."},
        {"float", "", "Utility - Parse string  value to float value is failed"},
        {"float", "1,5", "Utility - Parse string 1,5 value to float value is failed" + format},
        {"bool", "yes", "Utility - Parse string yes value to bool value is failed"},
        {"bool", "", "Utility - Parse string  value to bool value is failed"},
    };
    for (const Case& c : cases) {
        engine::LogCapture cap;
        std::string kind = c.kind;
        if (kind == "int") {
            EXPECT_EQ(Parse::StringToInt(c.input), 0);
        } else if (kind == "long") {
            EXPECT_EQ(Parse::StringToLong(c.input), 0);
        } else if (kind == "float") {
            EXPECT_EQ(Parse::StringToFloat(c.input), 0.f);
        } else {
            EXPECT_FALSE(Parse::StringToBoolean(c.input));
        }
        // Stops here on a wrong count, because the next line reads the first entry.
        ASSERT_EQ(cap.lines().size(), 1u) << kind << " '" << c.input << "'";
        EXPECT_EQ(cap.lines()[0].text, c.line);
    }
}

TEST(Parse, UnixSecondsBecomeLocalTicks) {
    DeviceClock::SetUtcOffsetForTests(9 * 3600);
    constexpr int64_t epoch = 621'355'968'000'000'000;  // 1970-01-01 00:00 in ticks
    // The offset is added to the seconds before they are scaled: 9 hours are 32400 seconds, at
    // 10,000,000 ticks each.
    EXPECT_EQ(Parse::UnixToLocal(0), epoch + 9LL * 3600 * 10'000'000);
    EXPECT_EQ(Parse::UnixToLocal(86400), epoch + (86400LL + 9 * 3600) * 10'000'000);
    DeviceClock::ResetForTests();
}
