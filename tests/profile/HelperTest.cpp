// Unix-seconds conversions and local ticks.

#include "profile/Helper.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/DeviceClock.h"

TEST(HelperTime, UnixSecondsRoundTripAndRoundDown) {
    for (int64_t s : {0LL, 1LL, 1700000000LL, -86401LL})
        EXPECT_EQ(Helper::ToTimeStamp(Helper::ToDateTime(s)), s);
    EXPECT_EQ(Helper::ToTimeStamp(DateTime(std::chrono::milliseconds(1999))), 1);
    // Minus 1.5 seconds rounds down to -2; plain integer division would cut it to -1.
    EXPECT_EQ(Helper::ToTimeStamp(DateTime(std::chrono::milliseconds(-1500))), -2);
}

TEST(HelperTime, LocalTicksFollowTheDeviceZone) {
    DeviceClock::SetUtcOffsetForTests(0);
    EXPECT_EQ(Helper::ToLocalTicks(Helper::ToDateTime(0)), Helper::kUnixEpochTicks);
    DeviceClock::SetUtcOffsetForTests(-5 * 3600);
    // One day minus the five-hour offset leaves 68400 seconds after the epoch.
    EXPECT_EQ(Helper::ToLocalTicks(Helper::ToDateTime(86400)),
              Helper::kUnixEpochTicks + (86400 - 5 * 3600) * Helper::kTicksPerSecond);
    // A tick is 100 nanoseconds, so one millisecond adds 10,000 ticks and is not rounded away.
    EXPECT_EQ(Helper::ToLocalTicks(DateTime(std::chrono::milliseconds(1))),
              Helper::kUnixEpochTicks + (-5 * 3600) * Helper::kTicksPerSecond + 10'000);
    // Otherwise the offset would carry over into later tests.
    DeviceClock::ResetForTests();
}
