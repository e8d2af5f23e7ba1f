/*
 * Turns game time into wrapped texture offsets each frame and hands them to the subclass through
 * ApplyOffsets.
 */
#include "ui/ScrollingBackground.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

float ScrollingBackground::OffsetAt(double time, float speed) {
    // Double precision keeps the fraction fine after long play. A product of 2.25 gives 0.25, and
    // -0.25 gives 0.75.
    const double v = time * static_cast<double>(speed);
    return engine::Mathf::Clamp01(static_cast<float>(v - std::floor(v)));
}

void ScrollingBackground::OnEnable() {
    BackgroundTimeOfDay::OnEnable();
    ApplyOffsets(VALUE_BACK_START, VALUE_FRONT_START);
}

void ScrollingBackground::Update() {
    BackgroundTimeOfDay::Update();
    const double now = engine::Time::timeAsDouble();
    ApplyOffsets(OffsetAt(now, SPEED_BACK), OffsetAt(now, SPEED_FRONT));
}
