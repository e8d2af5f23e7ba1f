#pragma once
// The device's own wall clock and time zone. The game never trusts it for timed rewards (the clock
// service corrects it from a time server), but falls back on it whenever no server answer is known.
// Tests stop it at a chosen reading, move it on by hand and pick the time zone. All functions may
// be called from any thread.

#include <cstdint>
#include <optional>

class DeviceClock {
  public:
    /// Milliseconds since 1970-01-01 00:00:00 UTC by the device's clock (or the reading set by tests).
    static int64_t UnixMillis();
    /// Seconds to add to UTC to get the device's local time at the instant `unixSeconds` (time zone
    /// and daylight saving), or the offset set by tests.
    static int32_t UtcOffsetSeconds(int64_t unixSeconds);

    /// Stops the clock at `unixMillis`; it then moves only through AdvanceForTests.
    static void SetForTests(int64_t unixMillis);
    /// Moves a stopped clock on (or back, with a negative value).
    static void AdvanceForTests(int64_t millis);
    /// Uses `seconds` as the local offset from UTC instead of the time zone's.
    static void SetUtcOffsetForTests(std::optional<int32_t> seconds);
    /// Back to the real clock and time zone.
    static void ResetForTests();
};
