#pragma once
// Engine-internal: conversions between the engine's types and Box2D's.

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::detail {

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

inline b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

/// Moves a transform to a world point in the physics plane, keeping its depth.
inline void PlaceInPlane(Transform& t, Vector2 p) {
    if (!t.parent())
        t.SetLocalPosition({p.x, p.y, t.localPosition().z});
    else
        t.SetPosition({p.x, p.y, t.position().z});
}

}  // namespace engine::detail
