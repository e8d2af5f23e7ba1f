#pragma once
// One point of a contact, as seen by the object receiving the callback.

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

struct ContactPoint2D {
    /// World point where the surfaces meet (as they stood when the contact began).
    Vector2 point;
    /// Unit normal pointing from the other collider towards the receiving one.
    Vector2 normal;
    /// Velocity of the other body minus the receiver's at this point, before the bounce.
    Vector2 relativeVelocity;
    /// Distance between the surfaces along the normal; negative when they overlap.
    float separation = 0.f;
    /// The other collider and body (body null for a collider without one).
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    /// The receiver's own collider and body.
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
};

}  // namespace engine
