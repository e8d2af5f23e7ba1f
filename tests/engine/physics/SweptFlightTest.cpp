// Swept flight (CollisionDetectionMode2D::SweptCircle) through the real frame loop: exact
// bounces off every collider kind, thin triggers, colliders that come and go, and the queries.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace engine;

namespace {
constexpr float kRadius = 0.1f;
// Has to match the engine's fixed step, because expected positions are worked out from it.
constexpr float kStep = 0.02f;

class SweptFlightTest : public PhysicsTest {
  protected:
    // Gravity is off so that flight between contacts is a straight line at constant speed. The
    // bounciness stays at the fixture's default of 1, so a bounce keeps its speed.
    Ball makeSwept(const std::string& name, Vector2 at, Vector2 velocity, float radius = kRadius) {
        Ball b = makeBall(name, at, velocity, radius);
        b.body->SetGravityScale(0.f);
        b.body->SetCollisionDetectionMode(CollisionDetectionMode2D::SweptCircle);
        return b;
    }
    GameObject* makeShape(const std::string& name, Vector2 at) {
        auto* go = GameObject::Create(name);
        // The layer matters: `stepsOutside` looks for colliders on "Block" alone, so a shape
        // elsewhere would pass its check unnoticed.
        go->SetLayer(LayerMask::NameToLayer("Block"));
        go->transform()->SetPosition(at);
        return go;
    }
    /// Runs `n` steps and checks after each that the ball's centre stays out of `solid` by its radius.
    void stepsOutside(int n, const Ball& ball, const Collider2D* solid, float radius = kRadius) {
        for (int i = 0; i < n; ++i) {
            steps(1);
            Vector2 p = ball.body->position();
            // The radius is trimmed by 0.0001 so that a ball just touching the surface does not
            // count as sunk in.
            auto hits = Physics2D::OverlapCircleAll(p, radius - 1e-4f, LayerMask::GetMask({"Block"}));
            for (Collider2D* c : hits) EXPECT_NE(c, solid) << "step " << i << " at " << p.x << ", " << p.y;
        }
    }
};
}  // namespace

TEST_F(SweptFlightTest, BouncesOffEveryColliderKindAboutItsTrueNormalAndFliesOnForTheRestOfTheStep) {
    struct Case {
        const char* what;
        Vector2 from;
        Vector2 velocity;
        Vector2 normal;  // expected, out of the shape at the contact
        Vector2 centreAtContact;
    };
    const float s = std::sqrt(0.5f);
    // At contact the centres are 0.5 + 0.1 = 0.6 apart and the ball is 0.3 to the side, which
    // leaves a height of about 0.52. Dividing the offset by 0.6 gives the normal (0.5, 0.866).
    const float circleY = std::sqrt(0.6f * 0.6f - 0.3f * 0.3f);
    // For the triangle the ball meets the slope x + y = 0. At x = 0.5 its centre is one radius
    // away when (0.5 + y) x s = 0.1, so y is about -0.359. The flat shapes just add the radius to
    // the surface height, such as 0.5 + 0.1 = 0.6 for the box.
    const Case cases[] = {
        {"box", {0.3f, 3.f}, {0.f, -50.f}, {0.f, 1.f}, {0.3f, 0.6f}},
        {"circle", {0.3f, 3.f}, {0.f, -50.f}, {0.5f, circleY / 0.6f}, {0.3f, circleY}},
        {"triangle", {0.5f, 3.f}, {0.f, -50.f}, {s, s}, {0.5f, kRadius / s - 0.5f}},
        {"edge from above", {0.3f, 3.f}, {0.f, -50.f}, {0.f, 1.f}, {0.3f, kRadius}},
        {"edge from below", {0.3f, -3.f}, {0.f, 50.f}, {0.f, -1.f}, {0.3f, -kRadius}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = makeShape(c.what, {0.f, 0.f});
        Collider2D* solid = nullptr;
        std::string kind = c.what;
        if (kind == "box") {
            auto* box = go->AddComponent<BoxCollider2D>();
            box->SetSize({2.f, 1.f});
            solid = box;
        } else if (kind == "circle") {
            auto* circle = go->AddComponent<CircleCollider2D>();
            circle->SetRadius(0.5f);
            solid = circle;
        } else if (kind == "triangle") {
            auto* poly = go->AddComponent<PolygonCollider2D>();
            poly->SetPoints({{-1.f, -1.f}, {1.f, -1.f}, {-1.f, 1.f}});
            solid = poly;
        } else {
            auto* edge = go->AddComponent<EdgeCollider2D>();
            edge->SetPoints({{-2.f, 0.f}, {2.f, 0.f}});
            solid = edge;
        }
        // A second recorder on the shape lets the test compare both sides of the same contact.
        auto* shapeLog = go->AddComponent<ContactRecorder>();
        Ball ball = makeSwept("ball", c.from, c.velocity);

        // One unit a step: the contact is reached part-way through a step, never sunk into.
        stepsOutside(5, ball, solid);
        ASSERT_EQ(ball.recorder->count("enter"), 1);
        const ContactRecord& hit = ball.recorder->log.front();
        ExpectNear(hit.normal, c.normal, 1e-4f);
        // The contact lies on the shape's surface, one radius back along the normal from the
        // ball's centre.
        ExpectNear(hit.point, c.centreAtContact - c.normal * kRadius, 1e-4f);
        // The shape is at rest, and the expected value is its velocity minus the ball's, hence the
        // minus sign.
        ExpectNear(hit.relativeVelocity, -c.velocity, 1e-3f);
        const Vector2 out = Vector2::Reflect(c.velocity, c.normal);
        // Inside the callback the body already carries the reflected velocity, not the one it
        // arrived with.
        ExpectNear(hit.velocityNow, out, 1e-3f);
        EXPECT_EQ(shapeLog->count("enter"), 1);
        ExpectNear(shapeLog->log.front().normal, -c.normal, 1e-4f);

        // The path: straight in, reflected at the contact, on for the rest of the time.
        const float toContact = (c.centreAtContact - c.from).magnitude() / c.velocity.magnitude();
        // For the box, 2.4 units at speed 50 take 0.048 s, part-way through the third step. The
        // remaining 0.052 s of the five steps carry the ball 2.6 back up, to y = 3.2. Losing the
        // rest of the contact step would leave it visibly short.
        ExpectNear(ball.body->position(), c.centreAtContact + out * (5 * kStep - toContact), 1e-3f);
        EXPECT_NEAR(ball.body->velocity().magnitude(), c.velocity.magnitude(), 1e-3f);
        EXPECT_EQ(ball.recorder->count("exit"), 1) << "it left the shape a step later";
        // Each case builds its shape at the origin, so the old pair has to be out of the way
        // first.
        ball.go->SetActive(false);
        go->SetActive(false);
    }
}

TEST_F(SweptFlightTest, AFlushSeamBouncesAsAFlatFaceAndAnInnerCornerSendsTheBallBack) {
    // Two boxes side by side meeting at x = 0: the ball arrives exactly on the seam.
    for (float x : {-0.5f, 0.5f})
        makeShape(x < 0 ? "left" : "right", {x, 0.f})->AddComponent<BoxCollider2D>();
    // The centre has 0.8 to fall at 40 a second, which takes one step of 0.02 s. In that time it
    // moves 0.6 sideways, to x = 0, where the boxes meet.
    Ball ball = makeSwept("ball", {-0.6f, 0.5f + kRadius + 0.8f}, {30.f, -40.f});
    steps(3);
    ASSERT_GE(ball.recorder->count("enter"), 1);
    ExpectNear(ball.recorder->log.front().normal, {0.f, 1.f}, 1e-4f);
    // With a flat normal and no friction, y changes sign and x keeps its 30. A normal taken from a
    // box corner would tilt this.
    ExpectNear(ball.body->velocity(), {30.f, 40.f}, 1e-3f);
    EXPECT_EQ(ball.recorder->count("enter"), 2) << "both blocks of the seam are hit";

    // The inside corner of a floor and a wall: two bounces, straight back out.
    ball.go->SetActive(false);
    makeShape("floor", {3.f, 0.f})->AddComponent<BoxCollider2D>()->SetSize({2.f, 1.f});
    // The wall's left face is at x = 3 and the floor's top at y = 0.5, so the ball fits into the
    // corner with its centre at (2.9, 0.6). That is 0.6 away on both axes, reached together after
    // 0.015 s.
    makeShape("wall", {3.5f, 1.f})->AddComponent<BoxCollider2D>()->SetSize({1.f, 2.f});
    Ball back = makeSwept("back", {2.3f, 1.2f}, {40.f, -40.f});  // at the corner within a step
    steps(4);
    EXPECT_GE(back.recorder->count("enter"), 2);
    // One bounce turns y and the other turns x, so the ball leaves along the line it came in on.
    ExpectNear(back.body->velocity(), {-40.f, 40.f}, 1e-3f);
}

TEST_F(SweptFlightTest, AThinTriggerIsNeverSkippedAndAFastBallHearsOneEntryAndOneExit) {
    auto* gate = makeShape("gate", {0.f, 3.f})->AddComponent<BoxCollider2D>();
    gate->SetSize({4.f, 0.01f});
    gate->SetIsTrigger(true);
    auto* gateLog = gate->gameObject()->AddComponent<ContactRecorder>();
    // Two units a step against a gate a hundredth thick.
    Ball ball = makeSwept("ball", {0.f, 0.f}, {0.f, 100.f}, 0.05f);
    steps(4);
    EXPECT_EQ(ball.recorder->count("trigger-enter"), 1);
    EXPECT_EQ(ball.recorder->count("trigger-exit"), 1);
    EXPECT_EQ(gateLog->count("trigger-enter"), 1);
    EXPECT_EQ(ball.recorder->count("enter"), 0);
    // A trigger reports the pass but must not slow or turn the ball.
    ExpectNear(ball.body->velocity(), {0.f, 100.f}, 1e-4f);
}

TEST_F(SweptFlightTest, DisabledIgnoredAndTriggerSwitchedCollidersLetTheBallThroughUntilTheyComeBack) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider2D&)> open;   // lets balls through
        std::function<void(BoxCollider2D&)> close;  // makes it solid again
    };
    // The layer rule is set between two layers, not on the door, so the last case ignores the door
    // it is given and has to switch the rule back itself.
    const int ball = LayerMask::NameToLayer("Ball"), block = LayerMask::NameToLayer("Block");
    const Case cases[] = {
        {"disabled", [](BoxCollider2D& b) { b.SetEnabled(false); },
         [](BoxCollider2D& b) { b.SetEnabled(true); }},
        {"inactive", [](BoxCollider2D& b) { b.gameObject()->SetActive(false); },
         [](BoxCollider2D& b) { b.gameObject()->SetActive(true); }},
        {"trigger", [](BoxCollider2D& b) { b.SetIsTrigger(true); },
         [](BoxCollider2D& b) { b.SetIsTrigger(false); }},
        {"ignored layers", [&](BoxCollider2D&) { Physics2D::IgnoreLayerCollision(ball, block, true); },
         [&](BoxCollider2D&) { Physics2D::IgnoreLayerCollision(ball, block, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* door = makeShape(c.what, {0.f, 2.f})->AddComponent<BoxCollider2D>();
        door->SetSize({4.f, 0.5f});
        c.open(*door);
        // Half a unit a step: ten steps carry an unhindered ball to y = 5, well past the door,
        // which spans 1.75 to 2.25.
        Ball through = makeSwept("through", {0.f, 0.f}, {0.f, 25.f});
        steps(10);
        EXPECT_EQ(through.recorder->count("enter"), 0);
        EXPECT_GT(through.body->position().y, 3.f);
        through.go->SetActive(false);

        c.close(*door);
        // A fresh ball after closing shows that the same door is solid again. It meets the
        // underside with its centre at 1.65 and is sent back down, so it ends below the door.
        Ball stopped = makeSwept("stopped", {0.f, 0.f}, {0.f, 25.f});
        steps(10);
        EXPECT_EQ(stopped.recorder->count("enter"), 1);
        EXPECT_LT(stopped.body->position().y, 2.f);
        stopped.go->SetActive(false);
        // Doors share one position, so one left active would block the next case's first ball.
        door->gameObject()->SetActive(false);
    }
}

TEST_F(SweptFlightTest, ABlockMovedBetweenStepsIsMetWhereItNowStands) {
    // However the block is moved: a collider alone by its transform, or a static body by its
    // transform or by the body itself.
    enum class Move { ColliderTransform, StaticBodyTransform, StaticBodyPosition };
    for (Move move : {Move::ColliderTransform, Move::StaticBodyTransform, Move::StaticBodyPosition}) {
        SCOPED_TRACE(static_cast<int>(move));
        GameObject* go = makeShape("block", {0.f, 5.f});
        go->AddComponent<BoxCollider2D>();
        Rigidbody2D* body = nullptr;
        if (move != Move::ColliderTransform) {
            body = go->AddComponent<Rigidbody2D>();
            // A static body does not move in the simulation, but a test may still place it by
            // hand, and the sweep must notice that.
            body->SetBodyType(RigidbodyType2D::Static);
        }
        Ball ball = makeSwept("ball", {0.f, 0.f}, {0.f, 25.f});
        // The ball is at y = 1 by now, still short of the place the block is about to take.
        steps(2);
        if (move == Move::StaticBodyPosition)
            body->SetPosition({0.f, 2.f});
        else
            go->transform()->SetPosition({0.f, 2.f, 0.f});
        steps(3);
        ASSERT_EQ(ball.recorder->count("enter"), 1);
        // The moved block's underside is at 2 - 0.5 = 1.5. Had the sweep used the old place, whose
        // underside is at 4.5, the ball would have reached only 2.5 after five steps and met
        // nothing.
        EXPECT_NEAR(ball.recorder->log.front().point.y, 1.5f, 1e-4f);
        ball.go->SetActive(false);
        go->SetActive(false);
    }
}

TEST_F(SweptFlightTest, AForceIsIntegratedAsBox2DDoesAndQueriesFindTheBall) {
    // The same push on a swept ball and a discrete one: the same path in open space.
    Ball swept = makeSwept("swept", {0.f, 0.f}, {});
    // Kept 5 units to the side so the balls never meet; the offset is taken off again when their
    // paths are compared.
    Ball plain = makeBall("plain", {5.f, 0.f}, {});
    plain.body->SetGravityScale(0.f);
    steps(1);
    // Equal pushes on balls of equal mass settings, so a difference in velocity or position can
    // come only from how each kind of flight is integrated.
    swept.body->AddForce({3.f, 4.f});
    plain.body->AddForce({3.f, 4.f});
    steps(3);
    ExpectNear(swept.body->velocity(), plain.body->velocity(), 1e-5f);
    ExpectNear(swept.body->position(), plain.body->position() - Vector2{5.f, 0.f}, 1e-5f);

    const int balls = LayerMask::GetMask({"Ball"});
    auto found = Physics2D::OverlapCircleAll(swept.body->position(), 0.01f, balls);
    // The tiny circle at the ball's centre finds one collider, so the query must see the swept
    // ball where its body now is, after it has moved.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], swept.collider);
    RaycastHit2D hit =
        Physics2D::Raycast(swept.body->position() + Vector2{0.f, 2.f}, {0.f, -1.f}, 5.f, balls);
    EXPECT_EQ(hit.collider, swept.collider);
    // The ray starts 2 above the centre and stops at the top of the ball, 2 - 0.1 = 1.9 away.
    EXPECT_NEAR(hit.distance, 2.f - kRadius, 1e-4f);
}
