/*
 * Keeps colour keys sorted by time and blends the two around the requested time.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::initializer_list<Key> keys) {
    for (const Key& k : keys) AddKey(k.time, k.color);
}

void Gradient::AddKey(float time, Color color) {
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), time, [](const Key& k, float t) { return k.time < t; });
    // A repeated time replaces the colour, so Evaluate does not divide by a zero span.
    if (it != keys_.end() && it->time == time) {
        it->color = color;
        return;
    }
    keys_.insert(it, {time, color});
}

Color Gradient::Evaluate(float time) const {
    if (keys_.empty()) return Color::white();
    if (time <= keys_.front().time) return keys_.front().color;
    if (time >= keys_.back().time) return keys_.back().color;
    auto hi =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    // The end checks above leave a key on both sides. Between keys at 0.2 and 0.6, time 0.3 gives
    // weight 0.25.
    auto lo = hi - 1;
    return Color::Lerp(lo->color, hi->color, (time - lo->time) / (hi->time - lo->time));
}

}  // namespace engine
