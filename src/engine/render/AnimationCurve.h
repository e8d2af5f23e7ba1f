#pragma once
// A float over time from a few keys, for keyframed clips and particle sizes over life.
// Between keys the value follows `interpolation`; before the first key and after the last it
// holds the end value. An empty curve evaluates to `emptyValue`.

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
};

class AnimationCurve {
  public:
    enum class Interpolation {
        Linear,
        Smooth,    // ease in and out between neighbouring keys
        Constant,  // holds each key's value until the next key
    };

    AnimationCurve() = default;
    /// Keys in any order (sorted by time here).
    AnimationCurve(std::initializer_list<Keyframe> keys, Interpolation interpolation = Interpolation::Linear);
    static AnimationCurve Constant(float value) { return AnimationCurve({{0.f, value}}); }
    static AnimationCurve Linear(float t0, float v0, float t1, float v1) {
        return AnimationCurve({{t0, v0}, {t1, v1}});
    }

    /// Adds a key, replacing one at the same time.
    void AddKey(float time, float value);
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    /// Time of the last key (0 when empty).
    float length() const { return keys_.empty() ? 0.f : keys_.back().time; }

    Interpolation interpolation = Interpolation::Linear;
    float emptyValue = 1.f;

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
