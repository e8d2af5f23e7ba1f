#pragma once
// What OnCollisionEnter2D / OnCollisionExit2D receive. Built for the receiving object: `collider`
// is the OTHER object's collider, `otherCollider` the receiver's own. Valid during the callback;
// copy what you need to keep. Exits carry no contact points.

#include <array>
#include <span>

#include "engine/core/Math.h"
#include "engine/physics/ContactPoint2D.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

class Collision2D {
  public:
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    /// Velocity of the other body minus the receiver's when the contact began, before the bounce.
    Vector2 relativeVelocity;
    int contactCount = 0;

    /// Contact i (0 <= i < contactCount).
    const ContactPoint2D& GetContact(int i) const { return points_[static_cast<size_t>(i)]; }
    std::span<const ContactPoint2D> contacts() const {
        return {points_.data(), static_cast<size_t>(contactCount)};
    }

  private:
    friend class PhysicsWorld;
    std::array<ContactPoint2D, 2> points_{};
};

}  // namespace engine
