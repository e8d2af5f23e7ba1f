/*
 * Answers clock queries from one process-wide TimeState. Inside a physics step, time and deltaTime
 * switch to the fixed clock, while the unscaled and realtime readings do not. Setters check their
 * argument and keep the old value when they refuse it.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"
#include "engine/core/internal/TimeState.h"

namespace engine {

namespace detail {
// Built on the first call, so the clock can be used during static initialisation too.
TimeState& timeState() {
    static TimeState s;
    return s;
}
}  // namespace detail

using detail::timeState;

float Time::time() {
    auto& s = timeState();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
double Time::timeAsDouble() {
    auto& s = timeState();
    return s.inFixedStep ? s.fixedTime : s.time;
}
double Time::realtimeAsDouble() {
    return timeState().realtime;
}
float Time::deltaTime() {
    auto& s = timeState();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return timeState().unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(timeState().unscaledTime);
}
float Time::fixedTime() {
    return static_cast<float>(timeState().fixedTime);
}
float Time::fixedDeltaTime() {
    return timeState().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is
    // refused too.
    if (!(seconds > 0.0001f)) {
        Log::Warning("Time - fixedDeltaTime {0} refused", seconds);
        return;
    }
    timeState().fixedDeltaTime = seconds;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(timeState().realtime);
}
int Time::frameCount() {
    return timeState().frameCount;
}
int64_t Time::fixedStepCount() {
    return timeState().fixedSteps;
}
float Time::timeScale() {
    return timeState().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.f) || scale > 100.f) {
        Log::Warning("Time - timeScale {0} refused", scale);
        return;
    }
    timeState().timeScale = scale;
}
float Time::maximumDeltaTime() {
    return timeState().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    // Zero, negative and NaN values are ignored without a log line.
    if (seconds > 0.f) timeState().maximumDeltaTime = seconds;
}
bool Time::inFixedTimeStep() {
    return timeState().inFixedStep;
}
void Time::Reset() {
    // Settings return to their defaults along with the clocks: a timeScale of 2 becomes 1 again.
    timeState() = detail::TimeState{};
}

}  // namespace engine
