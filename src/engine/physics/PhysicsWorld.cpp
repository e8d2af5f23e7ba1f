/*
 * Steps a Box2D world and keeps it in agreement with the game's transforms in both directions. A
 * fixed step applies queued rebuilds, pulls moved transforms into bodies, decides which bodies
 * Box2D steps and which the swept flight moves, runs both, writes poses back and then delivers
 * callbacks. Box2D's contact reports are just recorded in pending_; behaviours hear of them from
 * dispatchAll, and while it delivers, rebuild requests wait in the dirty queues. Queries outside
 * callbacks first bring the world up to date the same way, then gather candidates into a shared
 * scratch list and test each one exactly.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2DConvert.h"

namespace engine {

namespace {
using detail::ContactEvent;

// Rounds of callbacks per step: the first delivers the step's contacts, later ones the exits
// that callbacks caused. What is left after the last waits for the next step.
constexpr int kMaxDispatchRounds = 4;
// Casts of infinite length search this far for candidates.
constexpr float kFarAway = 1e6f;

using detail::FromB2;
using detail::ToB2;
// Relies on createFixtures having stored the collider's address in the fixture's user data. The
// const_cast is there because GetUserData is not a const member; nothing is written through it.
Collider2D* colliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// The pose a static collider's own body takes: its transform's world position and rotation.
b2Transform poseOf(const Transform& t) {
    const Transform::Affine& m = t.worldMatrix();
    return b2Transform({m.tx, m.ty}, b2Rot(t.rotation() * Mathf::Deg2Rad));
}

// The collider's local space mapped into a body frame.
detail::BodyAffine relativeTo(const Transform& t, const b2Transform& frame) {
    const Transform::Affine& m = t.worldMatrix();
    float cs = frame.q.c, sn = frame.q.s;
    float dx = m.tx - frame.p.x, dy = m.ty - frame.p.y;
    detail::BodyAffine r;
    // Multiplies by the inverse of the frame's rotation. With a frame turned 90 degrees (c = 0, s
    // = 1) and a collider turned the same way (a = 0, b = 1), r.a = 1 and r.b = 0, the identity. A
    // body frame has no scale, so scale and shear stay in the result and end up in the shape's
    // vertices.
    r.a = cs * m.a + sn * m.b;
    r.b = -sn * m.a + cs * m.b;
    r.c = cs * m.c + sn * m.d;
    r.d = -sn * m.c + cs * m.d;
    r.tx = cs * dx + sn * dy;
    r.ty = -sn * dx + cs * dy;
    return r;
}

// Must agree with the shape that createFixtures picks for each kind: rebuildCollider compares
// these types before it lets assignShape cast an existing shape without a check.
b2Shape::Type b2TypeOf(detail::ShapeDef::Kind k) {
    switch (k) {
        case detail::ShapeDef::Kind::Circle:
            return b2Shape::e_circle;
        case detail::ShapeDef::Kind::Edge:
            return b2Shape::e_edge;
        default:
            return b2Shape::e_polygon;
    }
}

// Writes `def` into an existing Box2D shape of the same type.
void assignShape(b2Shape* shape, const detail::ShapeDef& def) {
    switch (def.kind) {
        case detail::ShapeDef::Kind::Circle: {
            auto* s = static_cast<b2CircleShape*>(shape);
            s->m_p = ToB2(def.vertices[0]);
            s->m_radius = def.radius;
            break;
        }
        case detail::ShapeDef::Kind::Edge:
            static_cast<b2EdgeShape*>(shape)->SetTwoSided(ToB2(def.vertices[0]), ToB2(def.vertices[1]));
            break;
        case detail::ShapeDef::Kind::Polygon: {
            b2Vec2 pts[detail::ShapeDef::kMaxVertices];
            // The buffer holds kMaxVertices points, so count must not exceed that. Set then builds
            // the hull, normals and centroid from them.
            for (int i = 0; i < def.count; ++i) pts[i] = ToB2(def.vertices[static_cast<size_t>(i)]);
            static_cast<b2PolygonShape*>(shape)->Set(pts, def.count);
            break;
        }
    }
}

// Brings a world-space query into a body's frame, where its fixtures' shapes are stored. Points
// take the full inverse transform, normals just the rotation, since moving a direction would bend
// it. For an unrotated body at (5, 0), centre (7, 1) becomes (2, 1) while normal (0, 1) stays. The
// radius is copied unchanged because body transforms do not scale.
detail::QueryShape toLocal(const detail::QueryShape& q, const b2Transform& xf) {
    detail::QueryShape l = q;
    l.center = FromB2(b2MulT(xf, ToB2(q.center)));
    for (int i = 0; i < q.count; ++i) {
        l.vertices[i] = FromB2(b2MulT(xf, ToB2(q.vertices[i])));
        l.normals[i] = FromB2(b2MulT(xf.q, ToB2(q.normals[i])));
    }
    return l;
}

// The step walks every body and static collider once per pass; their objects lie all over the
// heap, so each pass asks for the ones a few entries ahead while it works on this one.
constexpr size_t kPrefetchAhead = 4;
// A hint to the processor with no effect on results, so the look-ahead distance can be tuned
// freely. Expressions that compute the address are still evaluated and must be valid.
inline void prefetch(const void* p) {
    __builtin_prefetch(p);
}

bool receives(const GameObject* go) {
    return go && go->activeInHierarchy() && !go->IsDestroyRequested();
}

// Calls `f` on every behaviour of `go` while the object stays active and alive; components
// added by a callback are reached by index.
template <class F>
void forEachBehaviour(GameObject* go, F&& f) {
    const auto& comps = go->components();
    // The size is read again each round and the object is checked before each call, so a callback
    // that adds components extends the loop and one that deactivates or destroys the object ends
    // it.
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!receives(go)) return;
        if (auto* b = ComponentCast<Behaviour>(comps[i].get())) f(b);
    }
}

// Orders by distance and breaks ties by instance ID, so equal distances give the same order
// whatever order the broadphase reported them in. Both hits must have a collider.
bool hitBefore(const RaycastHit2D& x, const RaycastHit2D& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->GetInstanceID() < y.collider->GetInstanceID();
}
}  // namespace

PhysicsWorld::PhysicsWorld(Application&) : world_(b2Vec2(0.f, 0.f)) {
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
    // Row i holds one bit per layer that i collides with, all set to begin with. An exception such
    // as (3, 5) clears bit 5 of row 3 and bit 3 of row 5. The table must stay symmetric because
    // ShouldCollide reads just one of the two rows.
    for (uint32_t& m : collideMask_) m = ~0u;
    for (auto [a, b] : LayerMask::IgnoredCollisions()) {  // the project's collision exceptions
        collideMask_[a] &= ~(1u << b);
        collideMask_[b] &= ~(1u << a);
    }
    // Both lists get the same room because dispatchAll swaps them, so each serves in turn as the
    // recording list.
    pending_.reserve(256);
    delivering_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Every object is gone before the systems; anything left only forgets the world.
    for (auto& e : bodies_) {
        e.rb->world_ = nullptr;
        e.rb->body_ = nullptr;
    }
    for (auto& e : statics_) e.collider->world_ = nullptr;
    world_.SetContactListener(nullptr);
    world_.SetContactFilter(nullptr);
}

// ---- settings -------------------------------------------------------------------------------

void PhysicsWorld::SetVelocityIterations(int iterations) {
    velocityIterations_ = std::max(1, iterations);
}
void PhysicsWorld::SetPositionIterations(int iterations) {
    positionIterations_ = std::max(1, iterations);
}

// New fixtures take the threshold in createFixtures; existing ones are updated here. Contacts keep
// their own value mixed from their two fixtures, so they must be reset after the fixtures, or
// touching pairs would go on with the old one.
void PhysicsWorld::SetVelocityThreshold(float speed) {
    velocityThreshold_ = std::max(0.f, speed);
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            f->SetRestitutionThreshold(velocityThreshold_);
    for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) c->ResetRestitutionThreshold();
}

Vector2 PhysicsWorld::gravity() const {
    return FromB2(world_.GetGravity());
}
void PhysicsWorld::SetGravity(Vector2 g) {
    world_.SetGravity(ToB2(g));
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    // The bit says "collides", so the answer is its inverse. Layers out of range report false,
    // meaning not ignored.
    return ((collideMask_[layer1] >> layer2) & 1u) == 0;
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics2D - layers {0} and {1} must be within 0..31", layer1, layer2);
        return;
    }
    // Refiltering visits every fixture in the world, so a call that changes nothing stops here.
    if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
    if (ignore) {
        collideMask_[layer1] &= ~(1u << layer2);
        collideMask_[layer2] &= ~(1u << layer1);
    } else {
        collideMask_[layer1] |= 1u << layer2;
        collideMask_[layer2] |= 1u << layer1;
    }
    refilterAll();
}

int PhysicsWorld::GetLayerCollisionMask(int layer) const {
    // With nothing ignored all 32 bits are set, which reads as -1 in the signed result.
    return layer < 0 || layer > 31 ? 0 : static_cast<int>(collideMask_[layer]);
}

// Refilter marks a fixture's existing contacts for another ShouldCollide check and touches its
// broadphase proxies, so pairs rejected earlier can be found again. Both take effect in the next
// Box2D step.
void PhysicsWorld::refilterAll() {
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// ---- contact recording ------------------------------------------------------------------------

bool PhysicsWorld::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    // Uses the layer stored by the last rebuildCollider rather than asking the game object, so a
    // layer change reaches the filter once the collider has been rebuilt.
    const Collider2D* a = colliderOf(fixtureA);
    const Collider2D* b = colliderOf(fixtureB);
    return ((collideMask_[a->layer_] >> b->layer_) & 1u) != 0;
}

// Counts touching fixture pairs of a collider pair; true when this change crosses zero.
bool PhysicsWorld::countPair(Collider2D* a, Collider2D* b, int delta) {
    // Two single-fixture colliders share at most one contact, so each begin or end is already a
    // change for the pair and the map is skipped.
    if (!a->multiFixture_ && !b->multiFixture_) return true;
    auto ia = static_cast<uint32_t>(a->GetInstanceID()), ib = static_cast<uint32_t>(b->GetInstanceID());
    // The smaller ID goes in the upper half, so IDs 7 and 3 give the same key in either order.
    uint64_t key = (static_cast<uint64_t>(std::min(ia, ib)) << 32) | std::max(ia, ib);
    int& count = pairCounts_[key];
    int before = count;
    // Two pieces touching the same collider count 0 to 1 (true), 1 to 2 (false), then 2 to 1
    // (false) and 1 to 0 (true), which makes one enter and one exit. The clamp keeps an unmatched
    // end at zero, where it reports no crossing. `crossed` is taken before the erase because count
    // refers into the map.
    count = std::max(0, count + delta);
    bool crossed = (before == 0) != (count == 0);
    if (count == 0) pairCounts_.erase(key);
    return crossed;
}

// Called by Box2D in the middle of its step, when the world is locked, so it copies what a
// callback will need into an event and calls no game code. The contact itself may be gone by the
// time the event is delivered.
void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (!countPair(a, b, +1)) return;
    ContactEvent& e = pending_.emplace_back();
    e.a = a;
    e.b = b;
    // One sensor is enough to make the pair a trigger. Sensor contacts have no manifold, so the
    // event ends here without points or normal.
    if (fa->IsSensor() || fb->IsSensor()) {
        e.kind = ContactEvent::Kind::TriggerEnter;
        return;
    }
    e.kind = ContactEvent::Kind::CollisionEnter;
    const b2Body* ba = fa->GetBody();
    const b2Body* bb = fb->GetBody();
    // Velocities are stored as b's minus a's and the normal runs from a to b; deliver flips the
    // signs for the side that needs it.
    e.relativeVelocity = FromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = std::min(contact->GetManifold()->pointCount, ContactEvent::kMaxPoints);
    e.normal = FromB2(wm.normal);
    e.pointCount = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) {
        e.points[i] = FromB2(wm.points[i]);
        e.separations[i] = wm.separations[i];
        // Taken at the contact point, so it includes each body's spin, unlike relativeVelocity
        // above.
        e.pointVelocities[i] = FromB2(bb->GetLinearVelocityFromWorldPoint(wm.points[i]) -
                                      ba->GetLinearVelocityFromWorldPoint(wm.points[i]));
    }
}

// Box2D calls this during a step and also when a touching fixture is destroyed or its body
// disabled, so exits can be recorded outside FixedStep. They wait in pending_ for the next
// dispatch.
void PhysicsWorld::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (!countPair(a, b, -1)) return;
    ContactEvent& e = pending_.emplace_back();
    e.a = a;
    e.b = b;
    bool trigger = fa->IsSensor() || fb->IsSensor();
    e.kind = trigger ? ContactEvent::Kind::TriggerExit : ContactEvent::Kind::CollisionExit;
    if (!trigger)
        e.relativeVelocity = FromB2(fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity());
}

// Blanks the events instead of erasing them, because dispatchAll may be walking delivering_ by
// index with a reference to the current entry. It checks both pointers before each of the two
// deliveries.
void PhysicsWorld::purgeEvents(const Collider2D* c) {
    for (auto* list : {&pending_, &delivering_})
        for (ContactEvent& e : *list)
            if (e.a == c || e.b == c) e.a = e.b = nullptr;
}

// ---- colliders ---------------------------------------------------------------------------------

void PhysicsWorld::queueCollider(Collider2D& c) {
    // The flag keeps a collider in the queue at most once however often it changes; flush clears
    // it just before the rebuild.
    if (c.queued_) return;
    c.queued_ = true;
    dirtyColliders_.push_back(&c);
}

Rigidbody2D* PhysicsWorld::findBody(const Collider2D& c) const {
    for (const Transform* t = c.transform_; t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>()) return rb->body_ ? rb : nullptr;
    return nullptr;
}

void PhysicsWorld::destroyFixtures(Collider2D& c) {
    if (c.fixtures_.empty()) return;
    // Box2D ends the contacts of destroyed fixtures itself; the swept bodies' touches end here.
    flight_.ColliderLeaving(c);
    for (BodyEntry& e : bodies_)
        if (!e.rb->touches_.empty()) detail::SweptFlight::EndTouchesWith(c, *e.rb, pending_);
    for (b2Fixture* f : c.fixtures_) f->GetBody()->DestroyFixture(f);
    // The pointers are dead once the fixtures are destroyed. An empty list also makes a second
    // call return at the top.
    c.fixtures_.clear();
}

void PhysicsWorld::removeStatic(Collider2D& c) {
    if (c.staticIndex_ < 0) return;
    auto i = static_cast<size_t>(c.staticIndex_);
    // Fills the gap with the last entry instead of shifting. Removing index 1 of 5 moves entry 4
    // to place 1 and sets its staticIndex_ to 1. If c is itself the last entry it is copied onto
    // itself, which is why its own index is reset to -1 at the end.
    statics_[i] = statics_.back();
    statics_[i].collider->staticIndex_ = static_cast<int>(i);
    statics_.pop_back();
    c.staticIndex_ = -1;
}

void PhysicsWorld::attachToBody(Collider2D& c, Rigidbody2D* rb) {
    // A null attachedRb_ means either static or not placed yet; staticIndex_ tells the two apart,
    // so a new static collider still gets its entry in statics_.
    if (c.attachedRb_ == rb && (rb || c.staticIndex_ >= 0)) return;
    if (Rigidbody2D* old = c.attachedRb_) {
        auto& list = old->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        // Counts the colliders that sit on another transform than the body's. syncFromTransforms
        // uses it to skip unmoved bodies that have none.
        if (c.transform_ != old->transform()) --old->childColliderCount_;
        old->applyMass();
    } else {
        removeStatic(c);
    }
    c.attachedRb_ = rb;
    if (rb) {
        rb->colliders_.push_back(&c);
        if (c.transform_ != rb->transform()) ++rb->childColliderCount_;
        // The collider's private static body is needed just while no rigidbody carries it.
        // Destroying a body destroys its fixtures too, so c.fixtures_ must already be empty;
        // rebuildCollider sees to that.
        if (c.ownBody_) {
            world_.DestroyBody(c.ownBody_);
            c.ownBody_ = nullptr;
        }
    } else {
        c.staticIndex_ = static_cast<int>(statics_.size());
        statics_.push_back({&c, c.transform_, c.transform_->version()});
    }
}

void PhysicsWorld::detachCollider(Collider2D& c) {
    // Fixtures go first, while the bodies that hold them exist and multiFixture_ still has its old
    // value, so the contacts that end here are counted down the way they were counted up.
    destroyFixtures(c);
    if (Rigidbody2D* rb = c.attachedRb_) {
        auto& list = rb->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        if (c.transform_ != rb->transform()) --rb->childColliderCount_;
        c.attachedRb_ = nullptr;
        rb->applyMass();
    }
    removeStatic(c);
    if (c.ownBody_) {
        world_.DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    }
    c.multiFixture_ = false;
}

// Builds one fixture per piece in shapeScratch_, which rebuildCollider has just filled in the
// body's frame. CreateFixture clones the shape it is given, so the three local shapes can be
// reused for each piece.
void PhysicsWorld::createFixtures(Collider2D& c, b2Body* body) {
    PhysicsMaterial2D mat = c.effectiveMaterial();
    b2FixtureDef def;
    def.friction = mat.friction;
    def.restitution = mat.bounciness;
    def.restitutionThreshold = velocityThreshold_;
    def.isSensor = c.isTrigger_;
    // Density only shapes the centre of mass and inertia; Rigidbody2D sets the mass itself.
    def.density = c.isTrigger_ ? 0.f : 1.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    for (const detail::ShapeDef& s : shapeScratch_) {
        b2Shape* shape = s.kind == detail::ShapeDef::Kind::Circle ? static_cast<b2Shape*>(&circle)
                         : s.kind == detail::ShapeDef::Kind::Edge ? static_cast<b2Shape*>(&edge)
                                                                  : static_cast<b2Shape*>(&polygon);
        assignShape(shape, s);
        def.shape = shape;
        c.fixtures_.push_back(body->CreateFixture(&def));
    }
    if (body->GetType() == b2_staticBody) flight_.MarkStaticChanged();
}

void PhysicsWorld::rebuildCollider(Collider2D& c) {
    if (!c.wanted()) {
        detachCollider(c);
        return;
    }
    c.layer_ = c.gameObject()->layer();
    Rigidbody2D* rb = findBody(c);
    // Under a rigidbody, the shapes are built relative to that body. A lone collider's body sits
    // at the collider's own pose, so toBody then holds little more than scale and shear, and a
    // plain move needs no new shapes.
    b2Transform frame = rb ? rb->body_->GetTransform() : poseOf(*c.transform_);
    detail::BodyAffine toBody = relativeTo(*c.transform_, frame);
    shapeScratch_.clear();
    c.BuildShapes(toBody, shapeScratch_);

    // Editing in place needs the same host, the same number of pieces and the same type for each.
    // Going from two polygons to three, or from a circle to a polygon, takes the recreate path,
    // which ends the current contacts.
    bool sameHost = c.attachedRb_ == rb && (rb || c.ownBody_) && !c.fixtures_.empty();
    bool sameKinds = sameHost && !c.needsRecreate_ && c.fixtures_.size() == shapeScratch_.size();
    for (size_t i = 0; sameKinds && i < shapeScratch_.size(); ++i)
        sameKinds = c.fixtures_[i]->GetType() == b2TypeOf(shapeScratch_[i].kind);

    if (sameKinds) {
        // Same pieces, new geometry: edit the shapes where they are so their contacts live on.
        for (size_t i = 0; i < shapeScratch_.size(); ++i)
            assignShape(c.fixtures_[i]->GetShape(), shapeScratch_[i]);
        b2Body* body = c.fixtures_.front()->GetBody();
        if (body->GetType() == b2_staticBody) flight_.MarkStaticChanged();
        if (rb)
            body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the proxies
        else
            body->SetTransform(frame.p, frame.q.GetAngle());
    } else {
        // The old fixtures must go while the old body and the old multiFixture_ value are still in
        // place: countPair reads the flag when their contacts end, and clearing it earlier would
        // turn each piece's end into an exit.
        destroyFixtures(c);
        c.multiFixture_ = false;
        attachToBody(c, rb);
        b2Body* body = rb ? rb->body_ : c.ownBody_;
        if (!rb) {
            if (!c.ownBody_) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = frame.p;
                def.angle = frame.q.GetAngle();
                c.ownBody_ = world_.CreateBody(&def);
            } else {
                teleport(*c.ownBody_, frame.p, frame.q.GetAngle());
            }
            body = c.ownBody_;
        }
        createFixtures(c, body);
        c.multiFixture_ = c.fixtures_.size() > 1;
    }
    // A disabled body is missing from the broadphase, so its layers have to be noted for
    // collectFixtures to look for it.
    if (rb && !rb->body_->IsEnabled()) noteSweptLayers(*rb);
    c.needsRecreate_ = false;
    // Records what the shapes were built from. Later syncs compare the parent and relative
    // transform with these and rebuild when they differ.
    c.builtAffine_ = toBody;
    c.builtParent_ = c.transform_->parent();
    c.syncedVersion_ = c.transform_->version();
    if (c.staticIndex_ >= 0) statics_[static_cast<size_t>(c.staticIndex_)].version = c.syncedVersion_;
    // Comes last because creating a fixture with density makes Box2D recompute the body's mass
    // from its shapes, which would replace the mass set by Rigidbody2D.
    if (rb) rb->applyMass();
}

void PhysicsWorld::applyMaterial(Collider2D& c) {
    PhysicsMaterial2D mat = c.effectiveMaterial();
    for (b2Fixture* f : c.fixtures_) {
        f->SetFriction(mat.friction);
        f->SetRestitution(mat.bounciness);
        // A contact stores its mixed friction and restitution when it is created, so touching
        // pairs need a reset to notice the new material. The list covers the whole body, hence the
        // check that the contact involves this fixture.
        for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next) {
            b2Contact* k = ce->contact;
            if (k->GetFixtureA() != f && k->GetFixtureB() != f) continue;
            k->ResetFriction();
            k->ResetRestitution();
        }
    }
}

void PhysicsWorld::releaseCollider(Collider2D& c) {
    // The entry is blanked, not erased, so that a flush walking the queue by index keeps its
    // place; flush skips nulls.
    if (c.queued_)
        std::replace(dirtyColliders_.begin(), dirtyColliders_.end(), &c, static_cast<Collider2D*>(nullptr));
    // Detaching can record exits that name this collider, so the purge has to come after it. Then
    // no event in either list still points at c.
    detachCollider(c);
    purgeEvents(&c);
    c.world_ = nullptr;
}

void PhysicsWorld::teleport(b2Body& body, const b2Vec2& p, float angle) {
    if (body.GetType() != b2_staticBody) {
        body.SetTransform(p, angle);
        return;
    }
    // A copy, not a reference, since SetTransform overwrites the body's transform. Comparing the
    // two keeps the flight from being told of a static change when a transform was written with
    // the same pose.
    const b2Transform before = body.GetTransform();
    body.SetTransform(p, angle);
    const b2Transform& now = body.GetTransform();
    if (now.p.x != before.p.x || now.p.y != before.p.y || now.q.s != before.q.s || now.q.c != before.q.c)
        flight_.MarkStaticChanged();
}

// A plain move shifts the collider's own body; a new parent or a new shape adds it to `rebuild`.
// The rebuild cannot run here because the caller is walking statics_, which rebuildCollider may
// reorder.
void PhysicsWorld::moveStatic(Collider2D& c, std::vector<Collider2D*>& rebuild) {
    if (c.transform_->parent() != c.builtParent_) {
        rebuild.push_back(&c);  // may now sit under a body
        return;
    }
    b2Transform pose = poseOf(*c.transform_);
    if (!relativeTo(*c.transform_, pose).NearlyEquals(c.builtAffine_)) {
        rebuild.push_back(&c);  // scaled or sheared
        return;
    }
    if (c.ownBody_) teleport(*c.ownBody_, pose.p, pose.q.GetAngle());
}

// ---- bodies ------------------------------------------------------------------------------------

void PhysicsWorld::requestBodySync(Rigidbody2D& rb) {
    // During callbacks the change is queued, at most once per body, and applied by the flush after
    // the round; otherwise it takes effect at once.
    if (!dispatching_) {
        syncBody(rb);
        return;
    }
    if (rb.queued_) return;
    rb.queued_ = true;
    dirtyBodies_.push_back(&rb);
}

// True for a dynamic SweptCircle body whose shape is one circle, or that has no fixtures yet. Add
// a second piece or use a polygon and the body goes back to Box2D's own step.
bool PhysicsWorld::fliesSwept(const Rigidbody2D& rb) const {
    if (rb.detection_ != CollisionDetectionMode2D::SweptCircle || rb.type_ != RigidbodyType2D::Dynamic ||
        !rb.body_)
        return false;
    const b2Fixture* f = rb.body_->GetFixtureList();
    return !f || (f->GetType() == b2Shape::e_circle && !f->GetNext());
}

void PhysicsWorld::syncBody(Rigidbody2D& rb) {
    bool live = rb.live();
    // The body must exist before fliesSwept is asked, as that returns false without one.
    if (live && !rb.body_) createBody(rb);
    // A swept body stays out of Box2D's step and broadphase: the flight moves it.
    bool inBox2D = live && !fliesSwept(rb);
    if (rb.body_ && rb.body_->IsEnabled() != inBox2D) {
        rb.body_->SetEnabled(inBox2D);
        flight_.MarkStaticChanged();
    }
    if (rb.body_ && !inBox2D) noteSweptLayers(rb);
    if (!live) detail::SweptFlight::EndTouches(rb, pending_);
    rb.applyContinuousVote();
}

void PhysicsWorld::settleSwept() {
    // Colliders added or removed since may have changed which bodies can fly. Nothing between
    // here and the flight (Box2D's step only records contacts) changes who flies or who Box2D
    // steps, so the lists made here serve the whole step.
    sweptLayers_ = 0;
    movingScratch_.clear();
    steppedEntries_.clear();
    flyingEntries_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (i + kPrefetchAhead < bodies_.size()) {
            prefetch(bodies_[i + kPrefetchAhead].body);
            prefetch(bodies_[i + kPrefetchAhead].rb->gameObject());
            prefetch(bodies_[i + kPrefetchAhead].body->GetFixtureList());
        }
        BodyEntry& e = bodies_[i];
        Rigidbody2D& rb = *e.rb;
        // An enabled body in another detection mode needs no check. Disabled ones are looked at as
        // well, so a body that can no longer fly is handed back to Box2D.
        if (rb.detection_ == CollisionDetectionMode2D::SweptCircle || !e.body->IsEnabled()) {
            const bool live = rb.live(), swept = fliesSwept(rb);
            const bool inBox2D = live && !swept;
            if (e.body->IsEnabled() != inBox2D) e.body->SetEnabled(inBox2D);
            if (!inBox2D) noteSweptLayers(rb);
            if (live && swept) flyingEntries_.push_back(static_cast<uint32_t>(i));
        }
        if (e.body->IsEnabled() && e.body->GetType() != b2_staticBody) {
            movingScratch_.push_back(e.body);
            // Stores indices into bodies_, which hold as long as no body is added or removed
            // before the flight ends. Callbacks, which might do that, run after the lists have
            // been used.
            steppedEntries_.push_back(static_cast<uint32_t>(i));
        }
    }
    // Without a body to move, a Box2D step changes nothing: no two static fixtures touch, and
    // sleeping bodies begin no contacts. (New pairs are found at the first step that has work.)
    box2dHasWork_ = false;
    for (b2Body* b : movingScratch_) box2dHasWork_ = box2dHasWork_ || b->IsAwake();
}

// Adds bits and clears none; settleSwept starts the mask afresh each step. A bit too many costs a
// query one extra walk over the bodies, while a missing bit would hide a swept body from it.
void PhysicsWorld::noteSweptLayers(const Rigidbody2D& rb) {
    for (const b2Fixture* f = rb.body_ ? rb.body_->GetFixtureList() : nullptr; f; f = f->GetNext())
        sweptLayers_ |= 1u << colliderOf(f)->layer_;
}

// Runs after Box2D has moved its bodies and passes them as movingScratch_, so the flight works
// with this step's positions. Touches go into pending_ beside Box2D's contacts and are dispatched
// together.
void PhysicsWorld::flySwept(float dt) {
    if (flyingEntries_.empty()) return;
    flight_.BeginStep(world_, movingScratch_);
    const detail::FlightRules rules{collideMask_, velocityThreshold_, FromB2(world_.GetGravity())};
    for (uint32_t i : flyingEntries_) {
        BodyEntry& e = bodies_[i];
        flight_.Fly(*e.rb, dt, rules, pending_);
        if (e.body->IsAwake()) writeBack(e);
    }
}

void PhysicsWorld::createBody(Rigidbody2D& rb) {
    Transform* t = rb.transform();
    b2BodyDef def;
    def.type = ToB2(rb.type_);
    def.position = ToB2(t->position());
    def.angle = t->rotation() * Mathf::Deg2Rad;
    def.linearVelocity = ToB2(rb.pendingVelocity_);
    def.angularVelocity = rb.pendingAngularVelocity_ * Mathf::Deg2Rad;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.freezeRotation_;
    def.bullet = rb.bullet_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_.CreateBody(&def);
    // Starting lastAngle_ and the entry's version at the current pose keeps the first sync from
    // seeing a move and writeBack from rewriting an unchanged rotation.
    rb.lastAngle_ = def.angle;
    rb.bodyIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back({&rb, t, rb.body_, t->version()});
    rb.applyMass();
    // Colliders here and below now move with this body.
    for (Collider2D* c : rb.gameObject()->GetComponentsInChildren<Collider2D>(true))
        if (c->world_) c->requestRebuild(true);
}

void PhysicsWorld::releaseBody(Rigidbody2D& rb) {
    if (rb.queued_)
        std::replace(dirtyBodies_.begin(), dirtyBodies_.end(), &rb, static_cast<Rigidbody2D*>(nullptr));
    std::vector<Collider2D*> carried;
    // The list is taken out of the body first, so nothing done to a collider in the loop can
    // change what is being walked. Fixtures are destroyed before the body that owns them.
    carried.swap(rb.colliders_);
    for (Collider2D* c : carried) {
        destroyFixtures(*c);
        c->attachedRb_ = nullptr;
        c->multiFixture_ = false;
        c->requestRebuild(true);  // back as static colliders, if they stay
    }
    rb.childColliderCount_ = 0;
    rb.simulated_ = false;
    rb.applyContinuousVote();
    if (rb.body_) {
        world_.DestroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    if (rb.bodyIndex_ >= 0) {
        auto i = static_cast<size_t>(rb.bodyIndex_);
        // Swap with the last entry and pop, as in removeStatic: the moved body's bodyIndex_ is
        // corrected before this one's is set to -1.
        bodies_[i] = bodies_.back();
        bodies_[i].rb->bodyIndex_ = static_cast<int>(i);
        bodies_.pop_back();
        rb.bodyIndex_ = -1;
    }
    rb.world_ = nullptr;
}

// Marks the transform's present version as already seen, so the next sync does not mistake a write
// made on the body's behalf for game code moving the object.
void PhysicsWorld::noteTransformWritten(Rigidbody2D& rb) {
    if (rb.bodyIndex_ >= 0) {
        BodyEntry& e = bodies_[static_cast<size_t>(rb.bodyIndex_)];
        e.version = e.transform->version();
    }
}

// ---- the step ----------------------------------------------------------------------------------

void PhysicsWorld::flush() {
    if (dispatching_) return;
    // Bodies go before colliders because createBody asks for rebuilds of the colliders below it,
    // and findBody needs body_ to be set. Both loops go by index and read the size each time, so
    // entries added on the way are handled in the same flush.
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        if (Rigidbody2D* rb = dirtyBodies_[i]) {
            rb->queued_ = false;
            syncBody(*rb);
        }
    }
    dirtyBodies_.clear();
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
        if (Collider2D* c = dirtyColliders_[i]) {
            c->queued_ = false;
            rebuildCollider(*c);
        }
    }
    dirtyColliders_.clear();
}

void PhysicsWorld::syncFromTransforms() {
    rebuildScratch_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (i + kPrefetchAhead < bodies_.size()) {
            prefetch(bodies_[i + kPrefetchAhead].transform);
            prefetch(bodies_[i + kPrefetchAhead].rb);
        }
        BodyEntry& e = bodies_[i];
        Rigidbody2D& rb = *e.rb;
        bool moved = e.transform->version() != e.version;
        if (moved) {
            // Game code moved the transform: the body jumps there, keeping its velocity.
            float angle = e.transform->rotation() * Mathf::Deg2Rad;
            teleport(*e.body, ToB2(e.transform->position()), angle);
            rb.lastAngle_ = angle;
            e.version = e.transform->version();
        }
        // Unmoved and with every collider on its own transform: nothing can have shifted against
        // the body.
        if (!moved && rb.childColliderCount_ == 0) continue;
        for (Collider2D* c : rb.colliders_) {
            if (!moved && c->transform_->version() == c->syncedVersion_) continue;
            c->syncedVersion_ = c->transform_->version();
            // A child that merely followed its body keeps the same relative transform and needs no
            // rebuild; one slid by 1 unit within the body has a different offset and does.
            // NearlyEquals absorbs rounding from the matrix product.
            if (c->transform_->parent() != c->builtParent_ ||
                !relativeTo(*c->transform_, e.body->GetTransform()).NearlyEquals(c->builtAffine_))
                rebuildScratch_.push_back(c);
        }
    }
    for (size_t i = 0; i < statics_.size(); ++i) {
        if (i + kPrefetchAhead < statics_.size()) prefetch(statics_[i + kPrefetchAhead].transform);
        StaticEntry& e = statics_[i];
        if (e.transform->version() == e.version) continue;
        e.version = e.transform->version();
        moveStatic(*e.collider, rebuildScratch_);
    }
    // Held back until both loops are done, because a rebuild can change rb.colliders_ and statics_
    // while they are being walked.
    for (Collider2D* c : rebuildScratch_) rebuildCollider(*c);
}

void PhysicsWorld::SyncTransforms() {
    // Inside a callback the world is left as the step made it, so queries made there see the
    // simulated poses, not transforms changed by earlier callbacks.
    if (dispatching_) return;
    flush();
    syncFromTransforms();
}

void PhysicsWorld::writeBack() {
    for (uint32_t i : steppedEntries_)
        if (bodies_[i].body->IsAwake()) writeBack(bodies_[i]);
}

void PhysicsWorld::writeBack(BodyEntry& e) {
    b2Body* b = e.body;
    const b2Vec2& p = b->GetPosition();
    Transform* t = e.transform;
    // Without a parent, local and world position are the same, so the local setter will do. Box2D
    // knows nothing of z, so it is carried over.
    if (!t->parent())
        t->SetLocalPosition({p.x, p.y, t->localPosition().z});
    else
        t->SetPosition({p.x, p.y, t->position().z});
    Rigidbody2D& rb = *e.rb;
    // An exact comparison is intended: a body that has not turned leaves the transform's rotation
    // untouched instead of passing it through radians and back.
    if (float angle = b->GetAngle(); angle != rb.lastAngle_) {
        t->SetRotation(angle * Mathf::Rad2Deg);
        rb.lastAngle_ = angle;
    }
    // Read after the writes above, which would otherwise look like a move by game code at the next
    // sync. Colliders on child transforms get the same treatment.
    e.version = t->version();
    if (rb.childColliderCount_ > 0)
        for (Collider2D* c : rb.colliders_) c->syncedVersion_ = c->transform_->version();
}

// The order matters: queued changes and moved transforms must be in the bodies before settleSwept
// sorts them, poses are written back before callbacks run, and callbacks come last so they see the
// finished step.
void PhysicsWorld::FixedStep(float dt) {
    flush();
    syncFromTransforms();
    settleSwept();
    world_.SetContinuousPhysics(continuousVotes_ > 0);
    if (box2dHasWork_) world_.Step(dt, velocityIterations_, positionIterations_);
    writeBack();
    flySwept(dt);
    dispatchAll();
}

void PhysicsWorld::dispatchAll() {
    for (int round = 0; round < kMaxDispatchRounds && !pending_.empty(); ++round) {
        // New events go to pending_ while this batch is read, so a callback that causes an exit
        // cannot reallocate the list under `e`. The round limit stops callbacks that keep causing
        // events from holding up the step.
        delivering_.swap(pending_);
        dispatching_ = true;
        for (size_t i = 0; i < delivering_.size(); ++i) {
            const ContactEvent& e = delivering_[i];
            if (e.a && e.b) deliver(e, true);
            if (e.a && e.b) deliver(e, false);
        }
        // Must be cleared before flush, which returns at once while dispatching_ is set. Changes
        // queued by this round are applied here and may record exits for the next.
        dispatching_ = false;
        delivering_.clear();
        flush();
    }
}

// Tells one side of the pair about the other. dispatchAll calls it once for each side and checks
// in between that the first call has not released a collider.
void PhysicsWorld::deliver(const ContactEvent& e, bool toA) {
    Collider2D* self = toA ? e.a : e.b;
    Collider2D* other = toA ? e.b : e.a;
    // A collider switched off by an earlier callback hears no more entries, only its exits.
    if (e.isEnter() && !self->isActiveAndEnabled()) return;
    GameObject* targets[2] = {self->gameObject(), nullptr};
    // A collider on a child object is reported to that object and to the one with its rigidbody;
    // when they are the same object the second target stays null, so it is not told twice.
    if (self->attachedRb_ && self->attachedRb_->gameObject() != targets[0])
        targets[1] = self->attachedRb_->gameObject();
    for (GameObject* go : targets) {
        // Only colliders there (a block): their callbacks do nothing, so nothing to call.
        if (!go || go->contactListenerCount() == 0 || !receives(go)) continue;
        if (e.isTrigger()) {
            bool enter = e.isEnter();
            forEachBehaviour(go, [&](Behaviour* b) {
                if (enter)
                    b->OnTriggerEnter2D(other);
                else
                    b->OnTriggerExit2D(other);
            });
            continue;
        }
        // One record reused for every delivery (zeroing a fresh one each time was a fifth of the
        // cost of a delivery); each field a receiver may read is written here.
        Collision2D& col = collisionScratch_;
        // Each side gets the normal pointing towards itself and the other's velocity relative to
        // its own. If b falls at (0, -5) onto a resting a, with normal (0, -1), then a receives
        // velocity (0, -5) and normal (0, 1), while b receives (0, 5) and (0, -1).
        float normalSign = toA ? -1.f : 1.f;  // the event's normal runs from a to b
        float velocitySign = toA ? 1.f : -1.f;
        col.collider = other;
        col.rigidbody = other->attachedRb_;
        col.gameObject = other->gameObject();
        col.transform = other->transform_;
        col.otherCollider = self;
        col.otherRigidbody = self->attachedRb_;
        col.relativeVelocity = e.relativeVelocity * velocitySign;
        col.contactCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i) {
            ContactPoint2D& p = col.points_[static_cast<size_t>(i)];
            p.point = e.points[i];
            p.normal = e.normal * normalSign;
            p.relativeVelocity = e.pointVelocities[i] * velocitySign;
            p.separation = e.separations[i];
            p.collider = other;
            p.rigidbody = other->attachedRb_;
            p.otherCollider = self;
            p.otherRigidbody = self->attachedRb_;
        }
        // Points past the count read as empty, as in a fresh record (only those written before).
        for (int i = e.pointCount; i < collisionScratchPoints_; ++i) col.points_[static_cast<size_t>(i)] = {};
        collisionScratchPoints_ = e.pointCount;
        bool enter = e.isEnter();
        forEachBehaviour(go, [&](Behaviour* b) {
            if (enter)
                b->OnCollisionEnter2D(col);
            else
                b->OnCollisionExit2D(col);
        });
    }
}

// ---- queries -----------------------------------------------------------------------------------

void PhysicsWorld::collectFixtures(const detail::QueryShape& q, Vector2 sweep, int layerMask) {
    b2AABB box;
    if (q.polygon) {
        box.lowerBound = box.upperBound = ToB2(q.vertices[0]);
        for (int i = 1; i < q.count; ++i) {
            box.lowerBound = b2Min(box.lowerBound, ToB2(q.vertices[i]));
            box.upperBound = b2Max(box.upperBound, ToB2(q.vertices[i]));
        }
    } else {
        box.lowerBound = ToB2(q.center - Vector2{q.radius, q.radius});
        box.upperBound = ToB2(q.center + Vector2{q.radius, q.radius});
    }
    b2Vec2 s = ToB2(sweep);
    // Stretches the box over start and end. An x range of 0 to 1 swept by 5 becomes 0 to 6, and by
    // -5 becomes -5 to 1.
    box.lowerBound = b2Min(box.lowerBound, box.lowerBound + s);
    box.upperBound = b2Max(box.upperBound, box.upperBound + s);

    struct Collector final : b2QueryCallback {
        std::vector<b2Fixture*>* out;
        uint32_t mask;
        bool ReportFixture(b2Fixture* f) override {
            const Collider2D* c = colliderOf(f);
            // Asks for the live state because a collider switched off during callbacks can keep
            // its fixtures until the next flush.
            if (((mask >> c->layer_) & 1u) && c->isActiveAndEnabled()) out->push_back(f);
            return true;
        }
    } collector;
    queryScratch_.clear();
    collector.out = &queryScratch_;
    collector.mask = static_cast<uint32_t>(layerMask);
    world_.QueryAABB(&collector, box);
    // Swept bodies are not in Box2D's broadphase: look at them one by one.
    if ((collector.mask & sweptLayers_) == 0) return;
    for (const BodyEntry& e : bodies_) {
        // Enabled bodies were already found by QueryAABB, so passing over them keeps fixtures from
        // being listed twice.
        if (e.body->IsEnabled() || !fliesSwept(*e.rb) || !e.rb->live()) continue;
        for (b2Fixture* f = e.body->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB piece;
            f->GetShape()->ComputeAABB(&piece, e.body->GetTransform(), 0);
            if (b2TestOverlap(piece, box)) collector.ReportFixture(f);
        }
    }
}

template <class OnHit>
void PhysicsWorld::sweepFixtures(const detail::QueryShape& shape, Vector2 direction, float distance,
                                 int layerMask, OnHit&& onHit) {
    SyncTransforms();
    Vector2 d = direction.normalized();
    // Comparing this way round also catches NaN, since NaN >= 0 is false.
    float maxT = distance >= 0.f ? distance : 0.f;  // NaN and negative lengths cast nowhere
    if (d == Vector2{}) maxT = 0.f;
    // The clamp matters for infinite casts: infinity times a zero component of d would be NaN and
    // spoil the box. The exact test below still gets the full maxT.
    collectFixtures(shape, d * std::min(maxT, kFarAway), layerMask);
    bool infinite = std::isinf(maxT);
    for (b2Fixture* f : queryScratch_) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        detail::SweepResult r;
        // The test runs in the body's frame, so the direction is rotated into it and the point and
        // normal are brought back below. Distances need no conversion, as the transform is rigid.
        if (!detail::Sweep(detail::ViewOf(f), toLocal(shape, xf), FromB2(b2MulT(xf.q, ToB2(d))), maxT, r))
            continue;
        RaycastHit2D hit;
        hit.collider = colliderOf(f);
        hit.distance = r.t;
        // A hit at 2 along a cast of 8 gives 0.25. Infinite and zero lengths report 0, which
        // avoids a division by zero.
        hit.fraction = infinite || maxT <= 0.f ? 0.f : r.t / maxT;
        hit.point = FromB2(b2Mul(xf, ToB2(r.point)));
        // A shape that starts inside the collider has no surface to take a normal from, so the hit
        // faces back along the cast.
        hit.normal = r.startedInside ? -d : FromB2(b2Mul(xf.q, ToB2(r.normal)));
        hit.centroid = shape.center + d * r.t;
        onHit(hit);
    }
}

RaycastHit2D PhysicsWorld::Cast(const detail::QueryShape& shape, Vector2 direction, float distance,
                                int layerMask) {
    RaycastHit2D best;
    sweepFixtures(shape, direction, distance, layerMask, [&](const RaycastHit2D& hit) {
        // A null collider in `best` means no hit so far, and is what the caller gets when nothing
        // was struck. It is tested first because hitBefore reads both colliders.
        if (!best.collider || hitBefore(hit, best)) best = hit;
    });
    return best;
}

std::vector<RaycastHit2D> PhysicsWorld::CastAll(const detail::QueryShape& shape, Vector2 direction,
                                                float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    // A new stamp makes marks left by earlier queries stale without clearing them. The first hit
    // on a collider stores its place in `hits`; a nearer piece then replaces that entry, so each
    // collider appears once. Those places stop being valid at the sort.
    uint32_t stamp = ++queryStamp_;
    sweepFixtures(shape, direction, distance, layerMask, [&](const RaycastHit2D& hit) {
        Collider2D* c = hit.collider;
        if (c->queryStamp_ != stamp) {
            c->queryStamp_ = stamp;
            c->queryIndex_ = static_cast<int>(hits.size());
            hits.push_back(hit);
        } else if (hit.distance < hits[static_cast<size_t>(c->queryIndex_)].distance) {
            hits[static_cast<size_t>(c->queryIndex_)] = hit;  // nearest piece of a multi-piece collider
        }
    });
    std::sort(hits.begin(), hits.end(), hitBefore);
    return hits;
}

std::vector<Collider2D*> PhysicsWorld::OverlapAll(const detail::QueryShape& shape, int layerMask) {
    SyncTransforms();
    collectFixtures(shape, {}, layerMask);
    std::vector<Collider2D*> found;
    uint32_t stamp = ++queryStamp_;
    for (b2Fixture* f : queryScratch_) {
        Collider2D* c = colliderOf(f);
        if (c->queryStamp_ == stamp) continue;
        if (!detail::Overlaps(detail::ViewOf(f), toLocal(shape, f->GetBody()->GetTransform()))) continue;
        // Stamped after a real overlap, not on the first candidate: if one piece of a collider
        // misses, its other pieces are still tested.
        c->queryStamp_ = stamp;
        found.push_back(c);
    }
    // Sorting by instance ID makes the result independent of the order in which the broadphase
    // returned the fixtures.
    std::sort(found.begin(), found.end(), [](const Collider2D* x, const Collider2D* y) {
        return x->GetInstanceID() < y->GetInstanceID();
    });
    return found;
}

}  // namespace engine
