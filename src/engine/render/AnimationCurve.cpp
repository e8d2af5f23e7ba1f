/*
 * Keeps keys in strictly increasing time order, so evaluation can find the two keys around a time
 * by binary search and blend between them.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys, Interpolation interp)
    : interpolation(interp) {
    for (const Keyframe& k : keys) AddKey(k.time, k.value);
}

void AnimationCurve::AddKey(float time, float value) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // Replacing on an equal time keeps times distinct, so no segment has zero width for Evaluate
    // to divide by.
    if (it != keys_.end() && it->time == time) {
        it->value = value;
        return;
    }
    keys_.insert(it, {time, value});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return emptyValue;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks above leave a time strictly inside the keys, so `hi` is neither the first key
    // nor the end and `hi - 1` is valid.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    auto lo = hi - 1;
    if (interpolation == Interpolation::Constant) return lo->value;
    // Between keys at 1 and 3, time 1.5 gives 0.25.
    float t = (time - lo->time) / (hi->time - lo->time);
    if (interpolation == Interpolation::Smooth) t = Mathf::SmoothStep(0.f, 1.f, t);
    return Mathf::LerpUnclamped(lo->value, hi->value, t);
}

}  // namespace engine
