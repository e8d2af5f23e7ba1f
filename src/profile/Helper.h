#pragma once
// Unix-seconds conversions used with the game's clock.
//
// A DateTime is an instant (milliseconds on the UTC time line); "local" only matters when one is
// shown or turned into local ticks. Ticks are 100-nanosecond steps since 0001-01-01 00:00 of the
// calendar they are read in, the unit the play clock counts in.

#include <chrono>
#include <cstdint>

using DateTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

class Helper {
  public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    /// Ticks of 1970-01-01 00:00.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    /// Whole seconds since 1970-01-01 00:00 UTC (rounded down, also before 1970).
    static int64_t ToTimeStamp(DateTime date);
    /// 1970-01-01 00:00 UTC plus `seconds`.
    static DateTime ToDateTime(int64_t seconds);
    /// The instant as ticks of the device's local calendar.
    static int64_t ToLocalTicks(DateTime date);
};
