#pragma once
// A small keyframed animation: curves of local position, scale, rotation (degrees) and alpha,
// each on the animated object itself (empty path) or on a descendant named by a "child/grandchild"
// path. Alpha drives every AlphaTarget (sprite renderers, UI graphics) on the target object.
// Only keyed properties are written.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/AnimationCurve.h"

namespace engine {

class Transform;

enum class AnimatedProperty { PositionX, PositionY, PositionZ, ScaleX, ScaleY, Rotation, Alpha };

class AnimationClip {
  public:
    struct Track {
        std::string path;
        AnimatedProperty property;
        AnimationCurve curve;
    };

    explicit AnimationClip(std::string clipName = {}, bool looping = false)
        : name(std::move(clipName)), loop(looping) {}

    std::string name;
    /// Repeats past its length; otherwise holds the last frame.
    bool loop = false;
    std::vector<Track> tracks;

    AnimationClip& Add(AnimatedProperty property, AnimationCurve curve, std::string path = {});
    /// Keys of (time, local position x/y).
    AnimationClip& AddPosition(std::initializer_list<std::pair<float, Vector2>> keys, std::string path = {});
    /// Keys of (time, local scale x/y).
    AnimationClip& AddScale(std::initializer_list<std::pair<float, Vector2>> keys, std::string path = {});
    AnimationClip& AddRotation(std::initializer_list<Keyframe> keys, std::string path = {});
    AnimationClip& AddAlpha(std::initializer_list<Keyframe> keys, std::string path = {});

    /// Seconds: the time of the last key of any track (0 for an empty clip).
    float length() const;
    /// Writes every track's value at `seconds` (wrapped when looping, else clamped).
    void Sample(Transform& root, float seconds) const;
    /// Writes one track's value at `seconds` (no wrapping) on `target`.
    static void Apply(const Track& track, Transform& target, float seconds);
};

}  // namespace engine
