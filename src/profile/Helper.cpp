/*
 * Converts between DateTime, Unix seconds and local-time ticks.
 */
#include "profile/Helper.h"

#include "platform/DeviceClock.h"

int64_t Helper::ToTimeStamp(DateTime date) {
    // Floor rounds down before 1970 too: -500 ms gives -1, not 0.
    return std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count();
}

DateTime Helper::ToDateTime(int64_t seconds) {
    return DateTime(std::chrono::seconds(seconds));
}

int64_t Helper::ToLocalTicks(DateTime date) {
    int64_t ms = date.time_since_epoch().count();
    // The offset is the one for the date itself, not for now.
    int64_t offset = DeviceClock::UtcOffsetSeconds(ToTimeStamp(date));
    return kUnixEpochTicks + (ms + offset * 1000) * (kTicksPerSecond / 1000);
}
