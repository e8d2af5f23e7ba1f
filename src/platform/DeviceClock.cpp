/*
 * Gives the time and the zone offset, each from the system unless a test has fixed it. The two
 * overrides are independent atomics, so either can be set alone and read from other threads.
 */
#include "platform/DeviceClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {
// INT64_MIN / INT32_MIN mean "not set": the real clock and zone answer.
constexpr int64_t kRealClock = INT64_MIN;
constexpr int32_t kRealZone = INT32_MIN;
std::atomic<int64_t> g_fixedMillis{kRealClock};
std::atomic<int32_t> g_fixedOffset{kRealZone};
}  // namespace

int64_t DeviceClock::UnixMillis() {
    // Loaded once, so the check and the result use the same value even if a test resets the clock
    // in between.
    int64_t fixed = g_fixedMillis.load();
    if (fixed != kRealClock) return fixed;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t DeviceClock::UtcOffsetSeconds(int64_t unixSeconds) {
    int32_t fixed = g_fixedOffset.load();
    if (fixed != kRealZone) return fixed;
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // A time that cannot be converted counts as UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

void DeviceClock::SetForTests(int64_t unixMillis) {
    g_fixedMillis = unixMillis;
}

void DeviceClock::AdvanceForTests(int64_t millis) {
    int64_t expected = g_fixedMillis.load();
    if (expected == kRealClock) return;
    // A failed exchange reloads expected, so concurrent advances add up: two of 500 from 1000 end
    // at 2000.
    while (!g_fixedMillis.compare_exchange_weak(expected, expected + millis)) {
    }
}

void DeviceClock::SetUtcOffsetForTests(std::optional<int32_t> seconds) {
    g_fixedOffset = seconds ? *seconds : kRealZone;
}

void DeviceClock::ResetForTests() {
    g_fixedMillis = kRealClock;
    g_fixedOffset = kRealZone;
}
