#pragma once
// Result of a ray or shape cast. A cast that starts inside (or, for shapes, overlapping) a
// collider reports it at distance 0 with the normal facing back along the cast.

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    /// The collider hit; null when nothing was hit.
    Collider2D* collider = nullptr;
    /// Contact point on the collider's surface (world).
    Vector2 point;
    /// Unit surface normal of the hit collider at `point`, facing the caster.
    Vector2 normal;
    /// Where the cast shape's centre was at the hit (the origin plus direction x distance).
    Vector2 centroid;
    /// World units travelled before the hit.
    float distance = 0.f;
    /// distance / the cast's length; 0 for casts of infinite length.
    float fraction = 0.f;

    explicit operator bool() const { return collider != nullptr; }
    /// The body the hit collider is attached to, or null.
    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
};

}  // namespace engine
