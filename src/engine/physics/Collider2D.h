#pragma once
// Base of the 2D colliders. A collider on an object with a Rigidbody2D (or under one) moves
// with that body; a collider without one is static and follows its transform when the
// transform is moved (picked up at the next physics step or query, so blocks can be teleported
// line by line). `enabled` and the object's activity put it in and out of the world. Geometry
// changes (size, radius, points, offset, the transform's scale) rebuild its shape at the next
// step or query; a change of size alone keeps the contacts it has.
//
// Shapes follow the transform's world scale and rotation. Contacts report Box2D's skin of
// 0.01 units around polygons; queries use the exact outline.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/internal/ShapeDef.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
namespace detail {
class SweptFlight;
}

class Collider2D : public Behaviour {
  public:
    ~Collider2D() override;

    /// A trigger (Box2D sensor) reports OnTriggerEnter2D/Exit2D and never pushes.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// Shape offset in the object's local space.
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    /// Own material; without one the body's is used, else the default (friction 0.4, bounciness 0).
    const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::optional<PhysicsMaterial2D> material);
    PhysicsMaterial2D effectiveMaterial() const;
    float friction() const { return effectiveMaterial().friction; }
    float bounciness() const { return effectiveMaterial().bounciness; }

    /// The body this collider moves with; null for a static collider (or one not in the world).
    Rigidbody2D* attachedRigidbody() const { return attachedRb_; }
    /// World bounding box of the shape as the world has it; empty while not in the world.
    Rect bounds() const;
    /// Whether the world point lies inside the shape (edges have no inside).
    bool OverlapPoint(Vector2 point) const;
    /// Convex pieces the shape is made of in the world (0 while disabled or degenerate).
    int shapeCount() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider2D() { MarkDeafToContacts(); }
    /// Appends the shape's convex pieces, with local points mapped through `toBody`.
    virtual void BuildShapes(const detail::BodyAffine& toBody, std::vector<detail::ShapeDef>& out) const = 0;
    /// Subclasses call this after a change of geometry.
    void MarkShapeChanged() { requestRebuild(false); }
    void OnLayerChanged() override;

  private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class detail::SweptFlight;

    void requestRebuild(bool recreate);
    /// Whether the world should carry this collider now.
    bool wanted() const;
    const PhysicsWorld* syncedWorld() const;

    bool isTrigger_ = false;
    Vector2 offset_;
    std::optional<PhysicsMaterial2D> material_;

    // World bookkeeping.
    PhysicsWorld* world_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
    Rigidbody2D* attachedRb_ = nullptr;
    detail::BodyAffine builtAffine_;
    Transform* builtParent_ = nullptr;
    uint32_t syncedVersion_ = 0;
    int layer_ = 0;
    int staticIndex_ = -1;
    bool queued_ = false;
    bool needsRecreate_ = true;
    bool multiFixture_ = false;
    uint32_t queryStamp_ = 0;
    int queryIndex_ = -1;
};

}  // namespace engine
