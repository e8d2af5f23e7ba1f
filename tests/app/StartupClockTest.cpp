#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/StartupClock.h"

namespace {
struct ClockReset {
    ClockReset() { StartupClock::Reset(); }
    ~ClockReset() { StartupClock::Reset(); }
};

/// A wait of about `seconds`, counted; its [begin, end].
std::pair<double, double> countedWait(double seconds) {
    const double since = StartupClock::Now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    StartupClock::Waited(since);
    return {since, StartupClock::Now()};
}
}  // namespace

// The report tells the frame cap's sleep outside the waits from the waits themselves: a span is
// cut by every counted wait it overlaps, and a wait counted after the aim counts for nothing.
TEST(StartupClockTest, TimeOutsideTheCountedWaitsLeavesEachWaitOut) {
    ClockReset reset;
    auto [a0, a1] = countedWait(0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto [b0, b1] = countedWait(0.01);
    EXPECT_NEAR(StartupClock::WaitedSeconds(), (a1 - a0) + (b1 - b0), 1e-3);

    struct Case {
        double from, to, outside;
    };
    const Case cases[] = {
        {a0 - 1.0, a0, 1.0},                      // before the first wait
        {a0 + 0.001, a0 + 0.002, 0.0},            // inside it
        {a0 - 0.5, b1 + 0.5, 1.0 + (b0 - a1)},    // around both
        {(a0 + a1) / 2, (b0 + b1) / 2, b0 - a1},  // from inside one into the next
        {b1, b1 + 0.25, 0.25},                    // after the last
        {b1 + 0.25, b1, 0.0},                     // an empty span
    };
    for (const Case& c : cases) EXPECT_NEAR(StartupClock::OutsideWaits(c.from, c.to), c.outside, 2e-3);

    StartupClock::Mark(StartupClock::FirstInputFrame);
    const double before = StartupClock::WaitedSeconds();
    countedWait(0.005);
    EXPECT_EQ(StartupClock::WaitedSeconds(), before);
}
