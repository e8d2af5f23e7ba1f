#pragma once
// Engine-internal clock state written by the frame loop and read through engine::Time.

#include <cstdint>

namespace engine::detail {

struct TimeState {
    double time = 0.0;          // scaled
    double unscaledTime = 0.0;  // sum of unscaled frame deltas
    double fixedTime = 0.0;
    double realtime = 0.0;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.f;
    float maximumDeltaTime = 1.f / 3.f;
    int frameCount = 0;
    int64_t fixedSteps = 0;
    bool inFixedStep = false;
};

TimeState& timeState();

}  // namespace engine::detail
