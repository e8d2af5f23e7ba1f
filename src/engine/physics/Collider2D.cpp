/*
 * Holds a collider's settings and passes changes on to the physics world. Changes of geometry,
 * trigger state or activity only queue the collider, while layer and material changes go to the
 * world at once. The geometry queries make the world sync first, so they read fixtures that match
 * the latest settings. Until the first OnEnable there is no world: setters just store their values
 * and queries find nothing.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Collider2D::~Collider2D() {
    if (world_) world_->releaseCollider(*this);
}

bool Collider2D::wanted() const {
    return gameObject() && isActiveAndEnabled();
}

void Collider2D::requestRebuild(bool recreate) {
    // Once set, the flag stays set here, so a later size change that passes false cannot cancel a
    // recreation still waiting in the queue.
    needsRecreate_ = needsRecreate_ || recreate;
    if (world_) world_->queueCollider(*this);
}

void Collider2D::OnEnable() {
    if (!world_) {
        world_ = &Application::Get().GetSystem<PhysicsWorld>();
        transform_ = transform();
    }
    requestRebuild(false);
}

void Collider2D::OnDisable() {
    requestRebuild(false);
}

void Collider2D::OnLayerChanged() {
    layer_ = gameObject()->layer();
    // Box2D filters a pair again only when asked, so without this, contacts that already exist
    // would ignore the new layer.
    for (b2Fixture* f : fixtures_) f->Refilter();
    if (world_ && !fixtures_.empty()) world_->flight_.MarkStaticChanged();
    if (world_ && attachedRb_) world_->noteSweptLayers(*attachedRb_);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // A new fixture, so that the solid contacts end and the trigger ones begin afresh.
    requestRebuild(true);
}

void Collider2D::SetOffset(Vector2 offset) {
    if (offset == offset_) return;
    offset_ = offset;
    MarkShapeChanged();
}

void Collider2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> material) {
    material_ = material;
    if (world_) world_->applyMaterial(*this);
}

PhysicsMaterial2D Collider2D::effectiveMaterial() const {
    if (material_) return *material_;
    if (attachedRb_ && attachedRb_->sharedMaterial()) return *attachedRb_->sharedMaterial();
    return {};
}

const PhysicsWorld* Collider2D::syncedWorld() const {
    if (world_) world_->SyncTransforms();
    return world_;
}

Rect Collider2D::bounds() const {
    if (!syncedWorld() || fixtures_.empty()) return {};
    b2AABB box;
    for (size_t i = 0; i < fixtures_.size(); ++i) {
        const b2Fixture* f = fixtures_[i];
        b2AABB piece;
        f->GetShape()->ComputeAABB(&piece, f->GetBody()->GetTransform(), 0);
        // A circle's m_radius is its real radius and has to stay in the box. For polygons and
        // edges it is only the skin: a unit box at the origin comes back as -0.51 to 0.51 and is
        // trimmed to -0.5 to 0.5.
        if (f->GetType() != b2Shape::e_circle) {
            // Leave out Box2D's polygon skin: bounds are the outline's.
            b2Vec2 skin(f->GetShape()->m_radius, f->GetShape()->m_radius);
            piece.lowerBound += skin;
            piece.upperBound -= skin;
        }
        // A fresh b2AABB holds no usable values, so the first piece is assigned and only later
        // ones are combined.
        if (i == 0)
            box = piece;
        else
            box.Combine(piece);
    }
    return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
            box.upperBound.y - box.lowerBound.y};
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!syncedWorld()) return false;
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint({point.x, point.y})) return true;
    return false;
}

int Collider2D::shapeCount() const {
    syncedWorld();
    return static_cast<int>(fixtures_.size());
}

}  // namespace engine
