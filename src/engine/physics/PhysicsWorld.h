#pragma once
// The physics world of one application (an EngineSystem, made on first use). It owns the Box2D
// world, keeps bodies and colliders in step with their transforms, steps Box2D inside each fixed
// step and delivers the contact callbacks after the step. Game code uses Rigidbody2D, the
// colliders and Physics2D; this class is their engine side.
//
// One physics step (FixedStep, after FixedUpdate):
//   1. Collider and body changes made since the last step are applied; static colliders whose
//      transform moved follow it; bodies whose transform game code moved are teleported there.
//   2. Box2D steps. BeginContact / EndContact only record what happened, with the relative
//      velocity as it was before the solver. (PreSolve is not needed: in Box2D 2.4 BeginContact
//      already runs before the velocity solver, in the continuous pass too.)
//   3. Awake bodies write their pose back to their transforms. Then the swept bodies
//      (CollisionDetectionMode2D::SweptCircle, which Box2D does not step) fly by exact sweeps
//      against the colliders as they now stand, recording their contacts the same way.
//   4. The recorded contacts are delivered in Box2D's order to every behaviour of both objects
//      (disabled behaviours included; inactive or destroyed objects get nothing), so callbacks
//      read post-bounce velocities. Fixture and body changes that callbacks cause (disabling a
//      collider, deactivating an object) wait until the round of callbacks ends; the exits they
//      produce are delivered in a further round of the same step. Queries made from a callback
//      already leave out colliders that were disabled in it.

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/internal/ContactEvent.h"
#include "engine/physics/internal/QueryGeometry.h"
#include "engine/physics/internal/ShapeDef.h"
#include "engine/physics/internal/SweptFlight.h"

namespace engine {

class Application;
class Collider2D;
class Rigidbody2D;
class Transform;

class PhysicsWorld final : public EngineSystem, private b2ContactListener, private b2ContactFilter {
  public:
    explicit PhysicsWorld(Application& app);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One physics step of `dt` seconds (see the file comment).
    void FixedStep(float dt) override;
    /// Applies pending collider and body changes and follows moved transforms now. Queries do
    /// this themselves; does nothing while callbacks are being delivered.
    void SyncTransforms();

    // ---- settings (defaults are the game's: 4 / 2 iterations, threshold 0.0001, no gravity) ----
    int velocityIterations() const { return velocityIterations_; }
    void SetVelocityIterations(int iterations);
    int positionIterations() const { return positionIterations_; }
    void SetPositionIterations(int iterations);
    /// Relative normal speed below which contacts do not bounce (Box2D's per-fixture restitution
    /// threshold, given to every fixture; Box2D keeps the lower of two).
    float velocityThreshold() const { return velocityThreshold_; }
    void SetVelocityThreshold(float speed);
    Vector2 gravity() const;
    void SetGravity(Vector2 g);

    /// Layer collision matrix (symmetric). By default every pair collides except "Ball" with itself.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    /// Bit i set when `layer` collides with layer i.
    int GetLayerCollisionMask(int layer) const;

    // ---- queries (Physics2D forwards here); see Physics2D for the contracts ----
    RaycastHit2D Cast(const detail::QueryShape& shape, Vector2 direction, float distance, int layerMask);
    std::vector<RaycastHit2D> CastAll(const detail::QueryShape& shape, Vector2 direction, float distance,
                                      int layerMask);
    std::vector<Collider2D*> OverlapAll(const detail::QueryShape& shape, int layerMask);

    /// Whether Box2D's continuous collision is on for the next step (some live body asks for it).
    bool continuousPhysics() const { return continuousVotes_ > 0; }
    /// True while contact callbacks are being delivered.
    bool dispatching() const { return dispatching_; }
    /// The Box2D world, for engine diagnostics and benchmarks. Do not create or destroy through it.
    b2World& box2d() { return world_; }
    /// Whether `rb` flies by the engine's swept flight now (asks for it, is dynamic, and
    /// carries no collider but one circle) rather than by Box2D.
    bool fliesSwept(const Rigidbody2D& rb) const;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;

    struct BodyEntry {
        Rigidbody2D* rb;
        Transform* transform;
        b2Body* body;
        uint32_t version;
    };
    struct StaticEntry {
        Collider2D* collider;
        Transform* transform;
        uint32_t version;
    };

    // b2ContactListener / b2ContactFilter
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    bool countPair(Collider2D* a, Collider2D* b, int delta);

    // colliders
    void queueCollider(Collider2D& c);
    void rebuildCollider(Collider2D& c);
    void createFixtures(Collider2D& c, b2Body* body);
    void destroyFixtures(Collider2D& c);
    void detachCollider(Collider2D& c);
    void attachToBody(Collider2D& c, Rigidbody2D* rb);
    void removeStatic(Collider2D& c);
    void moveStatic(Collider2D& c, std::vector<Collider2D*>& rebuild);
    /// Puts `body` at a new pose; a static body that really moved rebuilds the flight's grid.
    void teleport(b2Body& body, const b2Vec2& p, float angle);
    void applyMaterial(Collider2D& c);
    void releaseCollider(Collider2D& c);
    Rigidbody2D* findBody(const Collider2D& c) const;

    // bodies
    void requestBodySync(Rigidbody2D& rb);
    void syncBody(Rigidbody2D& rb);
    void createBody(Rigidbody2D& rb);
    void releaseBody(Rigidbody2D& rb);
    void noteTransformWritten(Rigidbody2D& rb);

    // the step
    void flush();
    void syncFromTransforms();
    void writeBack();
    void writeBack(BodyEntry& e);
    void settleSwept();
    void noteSweptLayers(const Rigidbody2D& rb);
    void flySwept(float dt);
    void dispatchAll();
    void deliver(const detail::ContactEvent& e, bool toA);
    void purgeEvents(const Collider2D* c);
    void refilterAll();

    void collectFixtures(const detail::QueryShape& shape, Vector2 sweep, int layerMask);
    template <class OnHit>
    void sweepFixtures(const detail::QueryShape& shape, Vector2 direction, float distance, int layerMask,
                       OnHit&& onHit);

    b2World world_;
    detail::SweptFlight flight_;
    int velocityIterations_ = 4;
    int positionIterations_ = 2;
    float velocityThreshold_ = 0.0001f;
    uint32_t collideMask_[32];

    std::vector<BodyEntry> bodies_;
    std::vector<StaticEntry> statics_;
    std::vector<Collider2D*> dirtyColliders_;
    std::vector<Rigidbody2D*> dirtyBodies_;
    std::vector<detail::ShapeDef> shapeScratch_;
    std::vector<Collider2D*> rebuildScratch_;
    std::vector<b2Fixture*> queryScratch_;
    std::vector<b2Body*> movingScratch_;    // bodies Box2D steps this step
    std::vector<uint32_t> steppedEntries_;  // ... as indices into bodies_
    std::vector<uint32_t> flyingEntries_;   // bodies_ the swept flight moves this step
    bool box2dHasWork_ = true;

    std::vector<detail::ContactEvent> pending_;
    std::vector<detail::ContactEvent> delivering_;
    Collision2D collisionScratch_;    // what deliver() hands to OnCollisionEnter2D / Exit2D
    int collisionScratchPoints_ = 0;  // its points written so far
    // Touching fixture pairs per collider pair, for colliders made of several fixtures, so that
    // such a pair enters once and exits once.
    std::unordered_map<uint64_t, int> pairCounts_;
    int continuousVotes_ = 0;
    uint32_t sweptLayers_ = 0;  // layers of the swept bodies' colliders, for the queries
    uint32_t queryStamp_ = 0;
    bool dispatching_ = false;
};

}  // namespace engine
