// Bodies and transforms in step both ways; forces, sleep and colliders carried by a body.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace engine;

namespace {
class RigidbodyTest : public PhysicsTest {};
}  // namespace

TEST_F(RigidbodyTest, ForceActsOverOneStepAndImpulseAtOnce) {
    struct Case {
        float mass;
        ForceMode2D mode;
        Vector2 expected;  // velocity after one step of 0.02 s from a push of (10, -4)
    };
    // A force changes velocity by force / mass x step time: 10 / 2 x 0.02 = 0.1. An impulse leaves
    // out the time: 10 / 2 = 5.
    const Case cases[] = {
        {1.f, ForceMode2D::Force, {0.2f, -0.08f}},
        {2.f, ForceMode2D::Force, {0.1f, -0.04f}},
        {2.f, ForceMode2D::Impulse, {5.f, -2.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mass " + std::to_string(c.mass));
        Ball ball = makeBall("ball", {0.f, 0.f}, {}, 0.25f);
        ball.body->SetMass(c.mass);
        ball.body->AddForce({10.f, -4.f}, c.mode);
        // Checked before any step has run, since an impulse must show in the velocity straight
        // away.
        if (c.mode == ForceMode2D::Impulse) ExpectNear(ball.body->velocity(), c.expected, 1e-5f);
        steps(1);
        ExpectNear(ball.body->velocity(), c.expected, 1e-5f);
        steps(1);  // a force lasts one step only
        ExpectNear(ball.body->velocity(), c.expected, 1e-5f);
        Object::Destroy(ball.go);
        app.Tick();
    }
}

TEST_F(RigidbodyTest, BodyWritesItsPoseToTheTransformAndFollowsATeleport) {
    Ball ball = makeBall("ball", {1.f, 2.f}, {3.f, 0.f});
    // Gives the object a depth without moving it in the plane, so the later check can tell whether
    // physics overwrites z.
    ball.go->transform()->SetLocalPosition({1.f, 2.f, 5.f});
    steps(10);
    Vector3 p = ball.go->transform()->position();
    // Ten steps of 0.02 s make 0.2 s, so x goes from 1 to 1.6.
    EXPECT_NEAR(p.x, 1.f + 3.f * 0.2f, 1e-4f);
    EXPECT_NEAR(p.y, 2.f, 1e-6f);
    EXPECT_EQ(p.z, 5.f);  // depth is the game's, physics leaves it alone

    ball.go->transform()->SetPosition({-4.f, 0.f, 5.f});
    steps(1);
    // The step after the teleport starts from the new place: -4 + 3 x 0.02 = -3.94.
    EXPECT_NEAR(ball.go->transform()->position().x, -4.f + 0.06f, 1e-4f);
    ExpectNear(ball.body->velocity(), {3.f, 0.f}, 1e-6f);  // a teleport keeps the velocity
    ball.body->SetPosition({7.f, 7.f});
    // No step has run since the body was moved, so the transform must follow at once.
    ExpectNear(ball.go->transform()->position(), {7.f, 7.f}, 1e-6f);
    ExpectNear(ball.body->position(), {7.f, 7.f}, 1e-6f);
}

TEST_F(RigidbodyTest, SleepingBodyStaysPutUntilWokenOrGivenAVelocity) {
    Ball ball = makeBall("ball", {0.f, 0.f}, {2.f, 0.f});
    ball.body->Sleep();
    EXPECT_TRUE(ball.body->IsSleeping());
    // The tolerance is zero because sleeping must clear the velocity completely, not merely slow
    // the body.
    ExpectNear(ball.body->velocity(), {}, 0.f);
    steps(5);
    EXPECT_EQ(ball.go->transform()->position().x, 0.f);
    ball.body->SetVelocity({1.f, 0.f});
    EXPECT_FALSE(ball.body->IsSleeping());
    steps(5);
    // Five steps at speed 1 cover 5 x 0.02 = 0.1, counted from where the body slept.
    EXPECT_NEAR(ball.go->transform()->position().x, 0.1f, 1e-5f);
}

TEST_F(RigidbodyTest, CollidersOnChildrenRideWithTheBodyAndGoStaticWhenItIsRemoved) {
    auto* root = GameObject::Create("root");
    auto* body = root->AddComponent<Rigidbody2D>();
    body->SetVelocity({5.f, 0.f});
    auto* child = GameObject::Create("child", root->transform());
    child->transform()->SetLocalPosition({1.f, 0.f, 0.f});
    auto* box = child->AddComponent<BoxCollider2D>();
    steps(1);
    EXPECT_EQ(box->attachedRigidbody(), body);
    EXPECT_EQ(body->attachedColliderCount(), 1);
    steps(9);
    // The body has moved 5 x 0.2 = 1 and the child sits 1 to its right, so the box is centred on
    // 2.
    EXPECT_NEAR(box->bounds().center().x, 2.f, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint({2.f, 0.f}), box);

    // Moving the child relative to the body rebuilds its shape in the body's frame.
    child->transform()->SetLocalPosition({0.f, 3.f, 0.f});
    steps(1);
    EXPECT_NEAR(box->bounds().center().y, 3.f, 1e-4f);

    // Destroys the body component alone; the root, the child and its collider live on.
    Object::Destroy(body);
    app.Tick();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Read after the body has gone, so the check below compares the collider with its own resting
    // place.
    Vector2 at = box->bounds().center();
    steps(5);
    ExpectNear(box->bounds().center(), at, 1e-6f);  // static now
    EXPECT_EQ(Physics2D::OverlapPoint(at), box);
}

TEST_F(RigidbodyTest, MassIsTheBodysOwnWhateverTheColliderSize) {
    Ball small = makeBall("small", {0.f, 0.f}, {}, 0.1f);
    Ball large = makeBall("large", {5.f, 0.f}, {}, 2.f);
    small.body->SetMass(3.f);
    large.body->SetMass(3.f);
    // The mass is set before the radius changes, so a resize that recomputed mass from area would
    // show up in the velocities below.
    large.collider->SetRadius(1.f);  // at run time
    small.body->AddForce({3.f, 0.f}, ForceMode2D::Impulse);
    large.body->AddForce({3.f, 0.f}, ForceMode2D::Impulse);
    // Impulse over mass, 3 / 3 = 1, for both balls despite their different radii.
    ExpectNear(small.body->velocity(), {1.f, 0.f}, 1e-5f);
    ExpectNear(large.body->velocity(), {1.f, 0.f}, 1e-5f);
    EXPECT_NEAR(large.collider->bounds().width, 2.f, 1e-4f);
}
