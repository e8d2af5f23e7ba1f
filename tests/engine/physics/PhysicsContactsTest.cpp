// Contacts and triggers through the real frame loop: what the callbacks see and when.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Weak.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {
class PhysicsContactsTest : public PhysicsTest {};

struct BounceCase {
    float bounciness;
};
class BounceTest : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};
}  // namespace

TEST_P(BounceTest, BallOffABoxBouncesWithItsElasticityAndTheCallbackSeesTheResult) {
    float e = GetParam().bounciness;
    auto* box = makeBox("box", {0.f, 0.f}, {2.f, 1.f});
    auto* boxRecorder = box->gameObject()->AddComponent<ContactRecorder>();
    Ball ball = makeBall("ball", {0.f, 2.f}, {0.f, -10.f}, 0.25f, e);

    // Asserted rather than expected, because the next line takes the first record of a log that
    // would be empty if nothing was hit. The gap of 1.25 units closes in about 0.125 s, well
    // inside the limit.
    ASSERT_TRUE(app.RunUntil([&] { return ball.recorder->count("enter") > 0; }, 1.f));
    const ContactRecord& hit = ball.recorder->log.front();
    EXPECT_EQ(hit.other, "box");
    // Read inside the callback: the solver's bounce has already happened.
    ExpectNear(hit.velocityNow, {0.f, 10.f * e}, 1e-3f);
    // The ball's normal points out of the box; the relative velocity is from before the bounce.
    ExpectNear(hit.normal, {0.f, 1.f}, 1e-4f);
    // This is the other object's velocity minus one's own: the ball sees 0 - (-10) = 10, and the
    // box sees -10 - 0 = -10 for the same hit.
    ExpectNear(hit.relativeVelocity, {0.f, 10.f}, 1e-3f);
    EXPECT_EQ(hit.contactCount, 1);
    EXPECT_NEAR(hit.point.x, 0.f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.5f, 0.1f);  // on the box's top, give or take one discrete step of sinking in

    // The box hears the same contact from its side.
    ASSERT_EQ(boxRecorder->count("enter"), 1);
    ExpectNear(boxRecorder->log.front().normal, {0.f, -1.f}, 1e-4f);
    ExpectNear(boxRecorder->log.front().relativeVelocity, {0.f, -10.f}, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Bounciness, BounceTest, ::testing::Values(BounceCase{1.f}, BounceCase{0.5f}));

TEST_F(PhysicsContactsTest, SlowContactsStillBounceWithTheGamesVelocityThreshold) {
    // Box2D's stock threshold (1 unit/s) would stop a 0.5 unit/s ball dead.
    makeBox("floor", {0.f, 0.f}, {4.f, 1.f});
    Ball ball = makeBall("ball", {0.f, 0.8f}, {0.f, -0.5f});
    ASSERT_TRUE(app.RunUntil([&] { return ball.recorder->count("enter") > 0; }, 2.f));
    // The full speed comes back, so the threshold in use must lie below 0.5.
    EXPECT_NEAR(ball.recorder->log.front().velocityNow.y, 0.5f, 1e-3f);
}

TEST_F(PhysicsContactsTest, TriggerReportsEnterOnceAndExitOnceForABallPassingThrough) {
    auto* gate = makeBox("gate", {0.f, 2.f}, {2.f, 0.5f}, "Wall");
    gate->SetIsTrigger(true);
    gate->gameObject()->SetTag("Wall");
    auto* gateRecorder = gate->gameObject()->AddComponent<ContactRecorder>();
    Ball ball = makeBall("ball", {0.f, 0.f}, {0.f, 5.f});

    // The gate spans 1.75 to 2.25 and the ball moves 0.1 units a step, so they overlap for several
    // steps in a row. The counts below show that those steps do not repeat the enter.
    app.RunUntil([&] { return ball.go->transform()->position().y > 4.f; }, 3.f);
    EXPECT_EQ(ball.recorder->count("trigger-enter"), 1);
    EXPECT_EQ(ball.recorder->count("trigger-exit"), 1);
    EXPECT_EQ(gateRecorder->count("trigger-enter"), 1);
    EXPECT_EQ(gateRecorder->count("trigger-exit"), 1);
    EXPECT_EQ(ball.recorder->count("enter"), 0);
    ExpectNear(ball.body->velocity(), {0.f, 5.f}, 1e-5f);  // triggers never push
}

TEST_F(PhysicsContactsTest, LayersThatIgnoreThemselvesNeverCollide) {
    enum class Matrix { Untouched, Ignore, Restore };
    struct Case {
        const char* layer;
        Matrix change;
        bool collide;
    };
    const Case cases[] = {
        {"Ball", Matrix::Untouched, false},  // the balls' layer ignores itself from the start
        {"Object", Matrix::Ignore, false},
        {"Object", Matrix::Restore, true},
        {"Default", Matrix::Untouched, true},
    };
    // The order of the cases matters: they share one world, and the Restore case undoes what the
    // Ignore case before it set.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " change " + std::to_string(static_cast<int>(c.change)));
        int layer = LayerMask::NameToLayer(c.layer);
        if (c.change != Matrix::Untouched)
            Physics2D::IgnoreLayerCollision(layer, layer, c.change == Matrix::Ignore);
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(layer, layer), !c.collide);
        Ball left = makeBall("left", {-2.f, 0.f}, {5.f, 0.f}, 0.25f, 1.f, c.layer);
        Ball right = makeBall("right", {2.f, 0.f}, {-5.f, 0.f}, 0.25f, 1.f, c.layer);
        // Fifty steps are one second. Balls that ignore each other end 5 units on, the left one at
        // x = 3; balls that collide meet after 0.35 s and the left one is thrown back to about
        // -3.5.
        steps(50);
        EXPECT_EQ(left.recorder->count("enter") > 0, c.collide);
        EXPECT_EQ(left.go->transform()->position().x > 0.f, !c.collide);  // passed through
        Object::Destroy(left.go);
        Object::Destroy(right.go);
        // Lets the destruction go through, so that the next pair does not meet these balls.
        app.Tick();
    }
}

TEST_F(PhysicsContactsTest, BoxMovedByItsTransformIsHitAtItsNewPlaceOnTheNextStep) {
    auto* box = makeBox("box", {10.f, -1.f}, {2.f, 0.5f});
    Ball ball = makeBall("ball", {0.f, 0.f}, {0.f, -5.f});
    // Gives the physics world one step with the box at its old place, so that the move below
    // really has to be carried over.
    steps(1);
    // Teleported under the ball, as the field moves blocks line by line.
    box->transform()->SetPosition({0.f, -1.f, 0.f});
    // Queries must see the new position before any step has run.
    EXPECT_EQ(Physics2D::Raycast({0.f, 0.f}, {0.f, -1.f}, 5.f, LayerMask::GetMask("Block")).collider,
              box);  // at once
    steps(6);
    ASSERT_EQ(ball.recorder->count("enter"), 1);
    // The ball came down at 5 units/s, so nearly the whole speed must come back upwards.
    EXPECT_GT(ball.body->velocity().y, 4.9f);
    EXPECT_GT(ball.go->transform()->position().y, -0.6f);  // never got into the box
}

TEST_F(PhysicsContactsTest, FastBallDoesNotTunnelThroughAThinBlock) {
    for (auto mode : {CollisionDetectionMode2D::Discrete, CollisionDetectionMode2D::Continuous}) {
        SCOPED_TRACE(mode == CollisionDetectionMode2D::Discrete ? "discrete" : "continuous");
        auto* block = makeBox("block", {0.f, 3.f}, {0.78f, 0.78f});
        // The ball is 0.1 units across and moves 20 x 0.02 = 0.4 a step, four times its own size,
        // so it can jump from clear of the block to inside it.
        Ball ball = makeBall("ball", {0.f, 0.f}, {0.f, 20.f}, 0.05f);
        ball.body->SetCollisionDetectionMode(mode);
        steps(30);
        EXPECT_EQ(ball.recorder->count("enter"), 1);
        // The block's lower face is at 3 - 0.39 = 2.61. Unhindered, the ball would be at y = 12
        // after 30 steps.
        EXPECT_LT(ball.go->transform()->position().y, 2.61f);
        EXPECT_NEAR(ball.body->velocity().y, -20.f, 1e-3f);
        Object::Destroy(block->gameObject());
        Object::Destroy(ball.go);
        app.Tick();
    }
}

TEST_F(PhysicsContactsTest, CallbacksMayDeactivateAndDestroyWithoutLaterCallbacksReachingThem) {
    // Two balls strike one block in the same step; the block dies on its first hit.
    auto* block = makeBox("block", {0.f, 0.f}, {1.f, 1.f});
    auto* blockRecorder = block->gameObject()->AddComponent<ContactRecorder>();
    blockRecorder->onEnter = [](ContactRecorder& self, Collision2D&) { self.gameObject()->SetActive(false); };
    Ball left = makeBall("left", {-1.f, 0.f}, {5.f, 0.f});
    Ball right = makeBall("right", {1.f, 0.f}, {-5.f, 0.f});
    // The right ball destroys itself and the left one speeds up from inside the callbacks.
    right.recorder->onEnter = [](ContactRecorder& self, Collision2D&) { Object::Destroy(self.gameObject()); };
    left.recorder->onEnter = [&](ContactRecorder&, Collision2D&) { left.body->SetVelocity({-8.f, 0.f}); };

    Weak<GameObject> rightAlive = right.go;
    ASSERT_TRUE(app.RunUntil([&] { return blockRecorder->count("enter") > 0; }, 1.f));
    // Both balls strike, but the first callback deactivates the block, so the second hit is no
    // longer reported to it.
    EXPECT_EQ(blockRecorder->count("enter"), 1);
    EXPECT_EQ(left.recorder->count("enter"), 1);
    EXPECT_EQ(left.recorder->count("exit"), 1);  // the dead block's exit comes in the same step
    // The object still exists, but deactivating it has already taken its shapes out of the world,
    // so the ray below finds nothing either.
    EXPECT_EQ(block->shapeCount(), 0);
    EXPECT_EQ(Physics2D::Raycast({-3.f, 0.f}, {1.f, 0.f}, 6.f, LayerMask::GetMask("Block")).collider,
              nullptr);
    app.Tick();
    // A destroy asked for inside a callback is complete once the frame has run; only a weak
    // reference can tell safely here.
    EXPECT_FALSE(rightAlive);
    steps(5);
    EXPECT_LT(left.go->transform()->position().x, -1.f);
    // The velocity set inside the callback must last: neither the bounce nor the end of the
    // contact may overwrite it. Five steps at -8 cover 0.8 units.
    EXPECT_NEAR(left.body->velocity().x, -8.f, 1e-4f);
}

TEST_F(PhysicsContactsTest, DisablingAColliderEndsItsContactsAndKeepsItOutUntilReenabled) {
    auto* floor = makeBox("floor", {0.f, 0.f}, {4.f, 1.f});
    // A ball of radius 0.25 rests on the floor's top at y = 0.75. It starts 0.01 above that with
    // no speed, near enough to count as touching.
    Ball ball = makeBall("ball", {0.f, 0.76f}, {0.f, 0.f}, 0.25f, 0.f);
    steps(2);
    ASSERT_EQ(ball.recorder->count("enter"), 1);
    floor->SetEnabled(false);
    steps(1);
    EXPECT_EQ(ball.recorder->count("exit"), 1);
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}, Physics2D::AllLayers), nullptr);
    floor->SetEnabled(true);
    // Enabling puts the shape back at once, with no step in between.
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}, Physics2D::AllLayers), floor);
}

TEST_F(PhysicsContactsTest, ColliderMadeOfSeveralPiecesEntersAndExitsOncePerObject) {
    // A ball landing exactly on the joint of two segments touches both in one step.
    auto* go = GameObject::Create("line");
    auto* edge = go->AddComponent<EdgeCollider2D>();
    // Three points make two segments, each a shape of its own, joined at x = 0 right under the
    // ball.
    edge->SetPoints({{-1.f, 0.f}, {0.f, 0.f}, {1.f, 0.f}});
    auto* lineRecorder = go->AddComponent<ContactRecorder>();
    Ball ball = makeBall("ball", {0.f, 1.f}, {0.f, -5.f});
    app.RunUntil([&] { return ball.go->transform()->position().y > 1.5f; }, 2.f);
    EXPECT_EQ(edge->shapeCount(), 2);
    // Contacts are counted per pair of objects, so touching both segments gives one enter, and one
    // exit when the last of them is left.
    EXPECT_EQ(ball.recorder->count("enter"), 1);
    EXPECT_EQ(ball.recorder->count("exit"), 1);
    EXPECT_EQ(lineRecorder->count("enter"), 1);
}

TEST_F(PhysicsContactsTest, ContinuousCollisionIsOnExactlyWhileALiveBodyAsksForIt) {
    auto& world = app.GetSystem<PhysicsWorld>();
    Ball ball = makeBall("ball", {0.f, 0.f}, {});
    EXPECT_FALSE(world.continuousPhysics());
    // The world's setting follows the bodies: it is on while a body is in continuous mode, active
    // and simulated. The lines below take away one of these conditions at a time, restoring it
    // before the next.
    ball.body->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    EXPECT_TRUE(world.continuousPhysics());
    ball.go->SetActive(false);
    EXPECT_FALSE(world.continuousPhysics());
    ball.go->SetActive(true);
    EXPECT_TRUE(world.continuousPhysics());
    ball.body->SetSimulated(false);
    EXPECT_FALSE(world.continuousPhysics());
    // Turns the demand on again, so that the destruction that follows is what has to withdraw it.
    ball.body->SetSimulated(true);
    Object::Destroy(ball.go);
    app.Tick();
    EXPECT_FALSE(world.continuousPhysics());
    steps(1);
    // Box2D's own flag has to agree with the world's answer once a step has run.
    EXPECT_FALSE(world.box2d().GetContinuousPhysics());
}

TEST_F(PhysicsContactsTest, TurningASolidIntoATriggerEndsTheCollisionAndStartsATriggerContact) {
    auto* block = makeBox("block", {0.f, 0.f}, {1.f, 1.f});
    Ball ball = makeBall("ball", {0.f, 0.755f}, {}, 0.25f, 0.f);
    steps(2);
    ASSERT_EQ(ball.recorder->count("enter"), 1);
    block->SetIsTrigger(true);  // a dead block stays in place as a trigger
    steps(2);
    // The ball has not moved away: the change of kind alone ends the solid contact and opens a
    // trigger contact in its place.
    EXPECT_EQ(ball.recorder->count("exit"), 1);
    EXPECT_EQ(ball.recorder->count("trigger-enter"), 1);
    block->gameObject()->SetLayer(LayerMask::NameToLayer("Default"));
    // A layer change is seen by queries at once, without another step.
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}, LayerMask::GetMask("Block")), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}, LayerMask::GetMask("Default")), block);
}

TEST_F(PhysicsContactsTest, BallGlidingHomeAsleepWithoutColliderIsMovedByItsTransformAndRelaunches) {
    makeBox("floor", {0.f, -1.f}, {10.f, 1.f});
    Ball ball = makeBall("ball", {3.f, 0.f}, {0.f, -4.f});
    // Ten moves of 0.2 units take the ball from x = 3 to x = 1. The body is stopped and put to
    // sleep each time, so the transform alone moves it and its starting velocity must not show.
    for (int i = 0; i < 10; ++i) {
        ball.body->SetVelocity({});
        ball.body->Sleep();
        ball.collider->SetEnabled(false);
        Vector3 p = ball.go->transform()->position();
        ball.go->transform()->SetPosition({p.x - 0.2f, p.y, p.z});
        steps(1);
    }
    ExpectNear(ball.go->transform()->position(), {1.f, 0.f}, 1e-4f);
    EXPECT_TRUE(ball.body->IsSleeping());
    // With its collider off, the ball glides without a single contact or trigger call.
    EXPECT_EQ(ball.recorder->log.size(), 0u);

    ball.collider->SetEnabled(true);
    // The body is woken before the push, since Box2D does not apply forces to a sleeping body.
    ball.body->WakeUp();
    ball.body->AddForce({0.f, -200.f});  // a launch push: 200 x 0.02 / 1 = 4 units/s
    ASSERT_TRUE(app.RunUntil([&] { return ball.recorder->count("enter") > 0; }, 1.f));
    EXPECT_NEAR(ball.recorder->log.front().velocityNow.y, 4.f, 1e-3f);
    // The push is purely vertical, so any change in x would be motion left over from the glide.
    EXPECT_NEAR(ball.go->transform()->position().x, 1.f, 1e-4f);
}

TEST_F(PhysicsContactsTest, DestroyingObjectsThatTouchOthersIsSafe) {
    auto* floor = makeBox("floor", {0.f, 0.f}, {4.f, 1.f});
    auto* floorRecorder = floor->gameObject()->AddComponent<ContactRecorder>();
    Ball a = makeBall("a", {-1.f, 0.755f}, {}, 0.25f, 0.f);
    Ball b = makeBall("b", {1.f, 0.755f}, {}, 0.25f, 0.f);
    steps(2);
    ASSERT_EQ(floorRecorder->count("enter"), 2);
    Object::Destroy(a.go);
    Object::Destroy(b.body);  // the body alone: its collider stays, now static
    app.Tick();
    steps(2);
    EXPECT_EQ(b.collider->attachedRigidbody(), nullptr);
    // The collider has to be found at the same spot after losing its body.
    EXPECT_EQ(Physics2D::OverlapPoint({1.f, 0.755f}), b.collider);
    Object::Destroy(floor->gameObject());
    app.Tick();
    steps(2);
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}, Physics2D::AllLayers), nullptr);
}

TEST_F(PhysicsContactsTest, AnObjectHearsContactsWhileAnyOfItsBehavioursIsLeftAfterOthersAreDestroyed) {
    // The wall's own colliders never take callbacks; its recorders do, down to the last one.
    for (auto mode : {CollisionDetectionMode2D::Discrete, CollisionDetectionMode2D::SweptCircle}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto* wall = makeBox("wall", {0.f, 0.f}, {1.f, 4.f});
        GameObject* go = wall->gameObject();
        // This collider is no listener, so it must not count below, and destroying it must not
        // lower the count either.
        auto* spareCollider = go->AddComponent<BoxCollider2D>();
        spareCollider->SetSize({0.5f, 0.5f});
        auto* leaving = go->AddComponent<ContactRecorder>();
        auto* staying = go->AddComponent<ContactRecorder>();
        EXPECT_EQ(go->contactListenerCount(), 2);
        Object::Destroy(spareCollider);
        Object::Destroy(leaving);
        app.Tick();
        // Of the two components destroyed, only the recorder was counted: 2 - 1 = 1. A count that
        // fell to 0 would silence the recorder that is left.
        EXPECT_EQ(go->contactListenerCount(), 1);

        Ball ball = makeBall("ball", {2.f, 0.f}, {-10.f, 0.f});
        ball.body->SetCollisionDetectionMode(mode);
        ASSERT_TRUE(app.RunUntil([&] { return ball.recorder->count("enter") > 0; }, 1.f));
        EXPECT_EQ(staying->count("enter"), 1);
        ExpectNear(staying->log.front().normal, {-1.f, 0.f}, 1e-4f);  // as the wall sees it

        // With no listener left the contacts still happen, and the ball still hears them.
        Object::Destroy(staying);
        app.Tick();
        EXPECT_EQ(go->contactListenerCount(), 0);
        // The ball bounced away after the first hit, so it is put back to make the same approach
        // again.
        ball.go->transform()->SetPosition({2.f, 0.f, 0.f});
        ball.body->SetVelocity({-10.f, 0.f});
        // The log still holds the first hit, so the second one is reached when the count passes 1.
        ASSERT_TRUE(app.RunUntil([&] { return ball.recorder->count("enter") > 1; }, 1.f));

        Object::Destroy(go);
        Object::Destroy(ball.go);
        app.Tick();
    }
}
