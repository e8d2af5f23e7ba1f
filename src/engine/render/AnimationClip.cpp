/*
 * Stores a clip as a flat list of tracks, each one curve driving one scalar property, and writes
 * them onto a transform tree. Keys given as vectors are split into separate x and y tracks.
 * Sampling maps the requested time into the clip once, looks up each track's target by path on
 * every call, then evaluates the curve and writes the result. Tracks are applied in the order
 * added, so a later track for the same target and property wins.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/AlphaTarget.h"

namespace engine {

AnimationClip& AnimationClip::Add(AnimatedProperty property, AnimationCurve curve, std::string path) {
    tracks.push_back({std::move(path), property, std::move(curve)});
    return *this;
}

namespace {
// Two curves (x and y of one property) from keys of (time, vector).
AnimationClip& addPair(AnimationClip& clip, AnimatedProperty px, AnimatedProperty py,
                       std::initializer_list<std::pair<float, Vector2>> keys, std::string path) {
    AnimationCurve x, y;
    for (const auto& [t, v] : keys) {
        x.AddKey(t, v.x);
        y.AddKey(t, v.y);
    }
    // The path is copied here and moved only into the second track; moving it twice would leave
    // the y track without its path.
    clip.Add(px, std::move(x), path);
    return clip.Add(py, std::move(y), std::move(path));
}
}  // namespace

AnimationClip& AnimationClip::AddPosition(std::initializer_list<std::pair<float, Vector2>> keys,
                                          std::string path) {
    return addPair(*this, AnimatedProperty::PositionX, AnimatedProperty::PositionY, keys, std::move(path));
}

AnimationClip& AnimationClip::AddScale(std::initializer_list<std::pair<float, Vector2>> keys,
                                       std::string path) {
    return addPair(*this, AnimatedProperty::ScaleX, AnimatedProperty::ScaleY, keys, std::move(path));
}

AnimationClip& AnimationClip::AddRotation(std::initializer_list<Keyframe> keys, std::string path) {
    return Add(AnimatedProperty::Rotation, AnimationCurve(keys), std::move(path));
}

AnimationClip& AnimationClip::AddAlpha(std::initializer_list<Keyframe> keys, std::string path) {
    return Add(AnimatedProperty::Alpha, AnimationCurve(keys), std::move(path));
}

float AnimationClip::length() const {
    float len = 0.f;
    // The longest track sets the length, and shorter ones hold their last value until it ends.
    // Starting from 0 means keys at negative times can't make it negative.
    for (const Track& t : tracks) len = std::max(len, t.curve.length());
    return len;
}

void AnimationClip::Sample(Transform& root, float seconds) const {
    float len = length();
    float t = seconds;
    // With a length of 2, second 5 samples at 1 when looping and at 2 otherwise. A zero length
    // skips this, as there is no span to wrap into.
    if (len > 0.f) t = loop ? Mathf::Repeat(seconds, len) : Mathf::Clamp(seconds, 0.f, len);
    for (const Track& track : tracks) {
        Transform* target = track.path.empty() ? &root : root.Find(track.path);
        // A path that finds no object skips only its own track.
        if (target) Apply(track, *target, t);
    }
}

void AnimationClip::Apply(const Track& track, Transform& target, float seconds) {
    float v = track.curve.Evaluate(seconds);
    switch (track.property) {
        case AnimatedProperty::PositionX:
        case AnimatedProperty::PositionY:
        case AnimatedProperty::PositionZ: {
            // Reads the whole vector back and changes one component, so an x track followed by a y
            // track keeps both values and unkeyed axes stay as they were.
            Vector3 p = target.localPosition();
            (track.property == AnimatedProperty::PositionX   ? p.x
             : track.property == AnimatedProperty::PositionY ? p.y
                                                             : p.z) = v;
            target.SetLocalPosition(p);
            break;
        }
        case AnimatedProperty::ScaleX:
        case AnimatedProperty::ScaleY: {
            Vector3 s = target.localScale();
            (track.property == AnimatedProperty::ScaleX ? s.x : s.y) = v;
            target.SetLocalScale(s);
            break;
        }
        case AnimatedProperty::Rotation:
            target.SetLocalRotation(v);
            break;
        case AnimatedProperty::Alpha:
            for (AlphaTarget* a : target.gameObject()->GetComponents<AlphaTarget>()) a->SetAnimatedAlpha(v);
            break;
    }
}

}  // namespace engine
