/*
 * Turns durations into short texts, one for countdowns given in ticks and one for reward amounts
 * given as a count of units. Both reduce their input to whole seconds and split that by division
 * and remainder.
 */
#include "app/UtilTime.h"

#include <cstdlib>

#include "engine/core/Format.h"

namespace {
std::string twoDigits(int64_t v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

int64_t secondsPerUnit(Times unit) {
    switch (unit) {
        case Times::E_Second:
            return 1;
        case Times::E_Minute:
            return 60;
        case Times::E_Hour:
            return 3600;
        case Times::E_Day:
            return 86400;
    }
    return 1;
}
}  // namespace

std::string Util::Time::TimeValueToString(int64_t ticks) {
    if (ticks <= 0) return "--:--";
    // The division drops part seconds: 36,615,000,000 ticks give 3661 s and "01:01:01", while half
    // a second gives "00:00" rather than "--:--".
    const int64_t total = ticks / kTicksPerSecond;
    const int64_t days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60,
                  seconds = total % 60;
    if (total < 3600) return twoDigits(minutes) + ":" + twoDigits(seconds);
    if (total < 86400) return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
    return std::to_string(days) + "D " + twoDigits(hours) + ":" + twoDigits(minutes);
}

std::string Util::Time::TimeValueToProductString(Times unit, int value) {
    // Like a duration's components, the parts carry no sign.
    const int64_t total = std::llabs(static_cast<int64_t>(value) * secondsPerUnit(unit));
    const int64_t days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60;
    // Minutes are dropped once there is a day: 1470 minutes are 88200 s and read "1D".
    if (days > 0) return hours != 0 ? engine::Format("{0}D {1}h", days, hours) : engine::Format("{0}D", days);
    if (hours > 0)
        return minutes != 0 ? engine::Format("{0}h{1}m", hours, minutes) : engine::Format("{0}h", hours);
    return engine::Format("{0}m", minutes);
}
