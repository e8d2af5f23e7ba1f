/*
 * Keeps the body's settings in its own fields and passes them on to the Box2D body while one
 * exists. Without a body, the fields and the pending velocities hold what was set, and pose reads
 * come from the transform. Changes that may alter how the body takes part in the simulation are
 * also reported to the world through requestBodySync. Mass and the continuous collision vote are
 * derived values, recomputed by applyMass and applyContinuousVote when their inputs change.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Box2DConvert.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->releaseBody(*this);
}

bool Rigidbody2D::live() const {
    return gameObject() && gameObject()->activeInHierarchy() && simulated_;
}

// Activation and deactivation take the same path, so the argument is not needed. The first call
// also looks up the world, which the setters test for null before using.
void Rigidbody2D::OnHierarchyActiveChanged(bool) {
    if (!world_) world_ = &Application::Get().GetSystem<PhysicsWorld>();
    world_->requestBodySync(*this);
}

// Box2D's inertia is about the body origin, so the part due to the centre's offset is taken out
// before scaling and put back with the new mass. Fixtures giving mass 2, centre (1, 0) and inertia
// 5 have 3 about the centre; for mass_ 4 that becomes 6, plus 4 for the offset, so 10. Fixtures
// without mass give centre zero and inertia zero.
void Rigidbody2D::applyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Box2D derives mass from the fixtures' density; keep its centre and the shape of the
    // inertia, but scale both to the mass asked for.
    body_->ResetMassData();
    b2MassData from;
    body_->GetMassData(&from);
    b2MassData to;
    to.mass = mass_;
    to.center = from.mass > 0.f ? from.center : b2Vec2_zero;
    float centralInertia =
        from.mass > 0.f ? (from.I - from.mass * b2Dot(from.center, from.center)) * (mass_ / from.mass) : 0.f;
    to.I = centralInertia + mass_ * b2Dot(to.center, to.center);
    body_->SetMassData(&to);
}

// Each body holds at most one vote, and continuousVote_ remembers it so that repeated calls do not
// count twice. A body that is both Continuous and a bullet adds 1, and turning the bullet off
// leaves that vote standing. SweptCircle alone does not vote.
void Rigidbody2D::applyContinuousVote() {
    bool want = world_ && body_ && live() && (detection_ == CollisionDetectionMode2D::Continuous || bullet_);
    if (want == continuousVote_) return;
    continuousVote_ = want;
    world_->continuousVotes_ += want ? 1 : -1;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (!body_) return;
    body_->SetType(detail::ToB2(type));
    // Box2D's SetType recomputes the mass from the fixtures, so the requested mass has to be put
    // back afterwards.
    applyMass();
    world_->flight_.MarkStaticChanged();
    world_->requestBodySync(*this);
}

void Rigidbody2D::SetSimulated(bool value) {
    if (value == simulated_) return;
    simulated_ = value;
    if (world_) world_->requestBodySync(*this);
}

Vector2 Rigidbody2D::velocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (body_)
        body_->SetLinearVelocity({v.x, v.y});
    else
        pendingVelocity_ = v;
}

// Box2D works in radians, while the pending value stays in degrees: 180 set on a live body is
// stored there as about 3.14.
float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (body_)
        body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
    else
        pendingAngularVelocity_ = degreesPerSecond;
}

void Rigidbody2D::SetMass(float kilograms) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(kilograms > 0.f)) {
        Log::Error("Rigidbody2D - mass {0} on '{1}' must be positive; kept {2}", kilograms, name(), mass_);
        return;
    }
    mass_ = kilograms;
    applyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = std::max(0.f, drag);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.f, drag);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    // Changing this flag makes Box2D recompute the mass data from the fixtures, hence applyMass
    // after it.
    body_->SetFixedRotation(freeze);
    applyMass();
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detection_ = mode;
    applyContinuousVote();
    if (world_) world_->requestBodySync(*this);
}

void Rigidbody2D::SetBullet(bool bullet) {
    bullet_ = bullet;
    if (body_) body_->SetBullet(bullet);
    applyContinuousVote();
}

void Rigidbody2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> material) {
    material_ = material;
    if (!world_) return;
    for (Collider2D* c : colliders_)
        if (!c->sharedMaterial()) world_->applyMaterial(*c);
}

Vector2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    return transform() ? Vector2(transform()->position()) : Vector2{};
}

// Transform and body move together, keeping the body's angle. The world is told of the write last,
// since it otherwise teleports bodies whose transform was moved.
void Rigidbody2D::SetPosition(Vector2 p) {
    if (!transform()) return;
    detail::PlaceInPlane(*transform(), p);
    if (!body_) return;
    world_->teleport(*body_, {p.x, p.y}, body_->GetAngle());
    world_->noteTransformWritten(*this);
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * Mathf::Rad2Deg;
    return transform() ? transform()->rotation() : 0.f;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!transform()) return;
    transform()->SetRotation(degrees);
    if (!body_) return;
    lastAngle_ = degrees * Mathf::Deg2Rad;
    world_->teleport(*body_, body_->GetPosition(), lastAngle_);
    world_->noteTransformWritten(*this);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!body_ || !live() || body_->GetType() != b2_dynamicBody) return;
    // Only continuous forces are diverted; an impulse changes the velocity at once, so it goes
    // through Box2D for swept bodies too. Forces from several calls add up in flightForce_.
    if (mode == ForceMode2D::Force && world_->fliesSwept(*this)) {
        // Box2D keeps its force to itself; the flight integrates this one at the next step.
        flightForce_ += force;
        // Adding to flightForce_ wakes nothing by itself, unlike the Box2D calls below, which are
        // passed true for that.
        body_->SetAwake(true);
        return;
    }
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    else
        body_->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::Sleep() {
    // Putting a body to sleep clears Box2D's velocities and forces, but it knows nothing of this
    // one, which would otherwise survive the rest.
    flightForce_ = {};
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

bool Rigidbody2D::IsSleeping() const {
    return !body_ || !body_->IsAwake();
}

}  // namespace engine
