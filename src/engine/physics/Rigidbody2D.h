#pragma once
// A Box2D body driven by its game object's Transform. The colliders on this object and on its
// children (down to the next Rigidbody2D) move with it. Each physics step first teleports the
// body to its transform when game code moved the transform, then steps, then writes the body's
// pose back to the transform. Angles are degrees (counter-clockwise), velocities world units
// per second. The body leaves the simulation while its object is inactive or `simulated` is off.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/internal/ContactEvent.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;
namespace detail {
class SweptFlight;
}

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
/// Continuous collision sweeps fast bodies against static ones so they cannot pass through a
/// thin collider between two steps. Box2D 2.4 has it only world-wide: it is on for every body
/// while at least one live body asks for it, and it costs (about 4x the step time with 100 balls).
///
/// SweptCircle is exact flight for balls: a dynamic body carrying one circle collider (or none)
/// is moved by the engine instead of Box2D, by swept-circle motion against every other collider
/// (static, kinematic or dynamic; boxes, circles, convex polygons, edges; triggers included, so
/// a thin trigger is never skipped). At a contact it reflects about the true normal with the
/// restitution Box2D would use (the larger bounciness of the two, none below the world's
/// velocity threshold) and flies on for the rest of the step; contacts are recorded with the
/// velocity from before the bounce and delivered after the step as usual. Friction and rotation
/// play no part, the bodies it meets are not pushed, and swept bodies never meet each other,
/// whatever the collision matrix says: it is meant for elastic, frictionless balls. Queries find
/// swept bodies as they find any other.
enum class CollisionDetectionMode2D { Discrete, Continuous, SweptCircle };
enum class ForceMode2D {
    Force,    ///< integrated over the next step: v += F * dt / m
    Impulse,  ///< at once: v += F / m
};

class Rigidbody2D final : public Component {
  public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    /// Off: the body and its colliders leave the simulation (no contacts, no motion).
    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

    Vector2 velocity() const;
    /// Setting a non-zero velocity wakes the body.
    void SetVelocity(Vector2 v);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Kilograms; the colliders' shapes only place the centre of mass and the inertia. Must be > 0.
    float mass() const { return mass_; }
    void SetMass(float kilograms);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Linear and angular damping (Box2D's), per second.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
    /// Box2D bullet: continuous against other dynamic bodies too. Asks for continuous collision.
    bool bullet() const { return bullet_; }
    void SetBullet(bool bullet);
    /// Material for the attached colliders that have none of their own.
    const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::optional<PhysicsMaterial2D> material);

    /// The body's world position and rotation (degrees). Setting them moves body and transform now.
    Vector2 position() const;
    void SetPosition(Vector2 p);
    float rotation() const;
    void SetRotation(float degrees);

    /// No effect on static or kinematic bodies, or while the body is out of the simulation.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Puts the body to rest now (velocity and pending forces cleared) until something wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }

    /// Colliders currently carried by this body.
    int attachedColliderCount() const { return static_cast<int>(colliders_.size()); }

  protected:
    void OnHierarchyActiveChanged(bool activeInHierarchy) override;

  private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class detail::SweptFlight;

    bool live() const;
    void applyMass();
    void applyContinuousVote();

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.f;
    float gravityScale_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
    bool bullet_ = false;
    bool simulated_ = true;
    std::optional<PhysicsMaterial2D> material_;
    // Velocities given before the body exists (object not yet active).
    Vector2 pendingVelocity_;
    float pendingAngularVelocity_ = 0.f;

    // World bookkeeping.
    std::vector<Collider2D*> colliders_;
    int childColliderCount_ = 0;  // attached colliders on other transforms than the body's
    int bodyIndex_ = -1;
    float lastAngle_ = 0.f;  // radians, as last synced with the transform
    bool continuousVote_ = false;
    bool queued_ = false;
    // Swept flight: the force to integrate at the next step, and what the body is touching.
    Vector2 flightForce_;
    std::vector<detail::FlightTouch> touches_;
};

}  // namespace engine
