#pragma once
// The frame clock. Values are those of the current frame; inside a physics step `deltaTime`
// is `fixedDeltaTime` and `time` is the physics clock, as game code expects there.

#include <cstdint>

namespace engine {

class Time {
  public:
    /// Scaled seconds since start (the physics clock inside a physics step).
    static float time();
    /// Scaled seconds of this frame (fixedDeltaTime inside a physics step), capped at maximumDeltaTime.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float fixedTime();
    /// Seconds of one physics step (default 0.02).
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Real seconds since the application started.
    static float realtimeSinceStartup();
    /// Frames begun since start; the first frame is 1.
    static int frameCount();
    /// Physics steps run since start.
    static int64_t fixedStepCount();
    static float timeScale();
    /// 0 pauses scaled time and physics; negative values are refused.
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();

    // Double-precision views for the engine's schedulers.
    static double timeAsDouble();
    static double realtimeAsDouble();

  private:
    friend class Application;
    static void Reset();
};

}  // namespace engine
