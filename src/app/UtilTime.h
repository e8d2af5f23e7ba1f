#pragma once
// Duration texts of the countdowns and of the timed reward units.

#include <cstdint>
#include <string>

#include "app/Util.h"

/// Unit tags of TimeValueToProductString. They are tags, not seconds: E_Hour (720) means hours.
enum class Times : int32_t { E_Second = 1, E_Minute = 60, E_Hour = 720, E_Day = 86400 };

class Util::Time {
  public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;  // ticks are 100 ns

    /// "--:--" for 0 or less; "mm:ss" below an hour, "hh:mm:ss" below a day, "dD hh:mm" from a day.
    static std::string TimeValueToString(int64_t ticks);
    /// `value` units as "1D", "1D 2h", "2h", "1h30m" or "45m": days first when there are any,
    /// hours only when non-zero, minutes only below a day (seconds are dropped).
    static std::string TimeValueToProductString(Times unit, int value);
};
