// World queries: ordering, start-inside hits, exact points and normals on every shape kind.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace engine;

namespace {
class PhysicsQueriesTest : public PhysicsTest {
  protected:
    // The kind doubles as the object's name. A kind that matches none of the tests below falls
    // through to the edge, so a misspelt one yields an edge and not an error.
    Collider2D* makeShape(const std::string& kind, Vector2 at) {
        auto* go = GameObject::Create(kind);
        go->transform()->SetPosition(at);
        if (kind == "box") return go->AddComponent<BoxCollider2D>();        // 1 x 1
        if (kind == "circle") return go->AddComponent<CircleCollider2D>();  // radius 0.5
        if (kind == "triangle") {
            auto* p = go->AddComponent<PolygonCollider2D>();
            p->SetPoints({{-1.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}});
            return p;
        }
        if (kind == "u-shape") {  // concave: open to the right
            auto* p = go->AddComponent<PolygonCollider2D>();
            // A 2 x 2 outline with walls 0.5 thick. The notch spans y -0.5 to 0.5 and reaches in
            // to x = -0.5, so a cast from the right must pass the hull's right side and stop at
            // the inner wall.
            p->SetPoints({{-1.f, -1.f},
                          {1.f, -1.f},
                          {1.f, -0.5f},
                          {-0.5f, -0.5f},
                          {-0.5f, 0.5f},
                          {1.f, 0.5f},
                          {1.f, 1.f},
                          {-1.f, 1.f}});
            return p;
        }
        auto* e = go->AddComponent<EdgeCollider2D>();  // "edge": horizontal, 2 long
        e->SetPoints({{-1.f, 0.f}, {1.f, 0.f}});
        return e;
    }
};
}  // namespace

TEST_F(PhysicsQueriesTest, RaycastAllOrdersHitsByDistanceAndReportsTheColliderItStartsIn) {
    // Created far-to-near so that creation order cannot pass for distance order.
    auto* far = makeBox("far", {6.f, 0.f}, {1.f, 1.f});
    // Spans x 4 to 5, between the near box (2.5 to 3.5) and the far one (5.5 to 6.5).
    auto* trigger = makeBox("trigger", {4.5f, 0.f}, {1.f, 4.f}, "Trigger_Block");
    trigger->SetIsTrigger(true);
    auto* near = makeBox("near", {3.f, 0.f}, {1.f, 1.f});
    auto* start = makeBox("start", {0.f, 0.f}, {2.f, 2.f});
    makeBox("wall", {1.f, 3.f}, {1.f, 1.f}, "Wall");  // off the ray

    // The direction has length 2 on purpose: distances must still come out in world units, not in
    // multiples of the direction.
    auto hits = Physics2D::RaycastAll({0.f, 0.f}, {2.f, 0.f}, 10.f);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, start);
    // Compared exactly: a ray that begins inside a collider reports 0 itself, not a small rounding
    // remainder.
    EXPECT_EQ(hits[0].distance, 0.f);
    EXPECT_EQ(hits[0].fraction, 0.f);
    ExpectNear(hits[0].normal, {-1.f, 0.f}, 1e-6f);  // facing back along the ray
    EXPECT_EQ(hits[1].collider, near);
    EXPECT_NEAR(hits[1].distance, 2.5f, 1e-5f);
    // The fraction is distance over cast length: the near box's left face is at 3 - 0.5 = 2.5, and
    // 2.5 / 10 = 0.25.
    EXPECT_NEAR(hits[1].fraction, 0.25f, 1e-6f);
    ExpectNear(hits[1].point, {2.5f, 0.f}, 1e-5f);
    ExpectNear(hits[1].normal, {-1.f, 0.f}, 1e-5f);
    EXPECT_EQ(hits[2].collider, trigger);  // triggers are hit too
    EXPECT_NEAR(hits[2].distance, 4.f, 1e-5f);
    EXPECT_EQ(hits[3].collider, far);

    // The mask leaves layers out; the nearest-only cast agrees with the list.
    auto blocks = Physics2D::RaycastAll({0.f, 0.f}, {1.f, 0.f}, 10.f, LayerMask::GetMask("Trigger_Block"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].collider, trigger);
    // The origin at x = 1.5 is already past the start box, whose right face is at x = 1, so the
    // near box comes first.
    EXPECT_EQ(Physics2D::Raycast({1.5f, 0.f}, {1.f, 0.f}).collider, near);
    EXPECT_FALSE(Physics2D::Raycast({0.f, 5.f}, {1.f, 0.f}, 10.f));
    // The start box surrounds the origin but is not on the masked layer, and the wall that is lies
    // above the ray, so nothing is left to hit.
    EXPECT_EQ(Physics2D::Raycast({0.f, 0.f}, {1.f, 0.f}, 2.4f, LayerMask::GetMask("Wall")).collider, nullptr);
}

TEST_F(PhysicsQueriesTest, CircleCastHitsEveryShapeKindWithTheRightPointAndNormal) {
    struct Case {
        const char* shape;
        Vector2 at;         // where the shape stands
        Vector2 origin;     // cast start (radius 0.25)
        Vector2 direction;  // unit
        float distance;     // expected travel
        Vector2 point;
        Vector2 normal;
    };
    // The box stands at y = 0.6, so its lower left corner is at (2.5, 0.1), 0.1 above the path of
    // the circle's centre. Contact comes when centre and corner are 0.25 apart: the horizontal gap
    // is sqrt(0.0625 - 0.01), about 0.229, giving a travel of about 2.271. The normal runs from
    // the corner to the centre.
    const float cornerX = 2.5f - std::sqrt(0.0625f - 0.01f);  // circle touching the corner (2.5, 0.1)
    // Travel is the gap to the surface less the cast radius: the first box has its face at 2.5, so
    // 2.5 - 0.25 = 2.25. For the diagonal circle the centres are sqrt(18) apart and both radii
    // come off, 0.5 + 0.25 = 0.75. A cast that starts inside expects travel 0, its own origin as
    // the point and a normal against the direction.
    const Case cases[] = {
        {"box", {3.f, 0.f}, {0.f, 0.f}, {1.f, 0.f}, 2.25f, {2.5f, 0.f}, {-1.f, 0.f}},
        {"box",
         {3.f, 0.6f},
         {0.f, 0.f},
         {1.f, 0.f},
         cornerX,
         {2.5f, 0.1f},
         Vector2{cornerX - 2.5f, -0.1f} / 0.25f},
        {"box", {0.f, 0.f}, {0.2f, 0.f}, {1.f, 0.f}, 0.f, {0.2f, 0.f}, {-1.f, 0.f}},  // starts inside
        {"circle", {0.f, 3.f}, {0.f, 0.f}, {0.f, 1.f}, 2.25f, {0.f, 2.5f}, {0.f, -1.f}},
        {"circle",
         {3.f, 3.f},
         {0.f, 0.f},
         Vector2{1.f, 1.f}.normalized(),
         std::sqrt(18.f) - 0.75f,
         Vector2{3.f, 3.f} - Vector2{1.f, 1.f}.normalized() * 0.5f,
         Vector2{-1.f, -1.f}.normalized()},
        {"triangle", {0.f, -3.f}, {0.f, 0.f}, {0.f, -1.f}, 1.75f, {0.f, -2.f}, {0.f, 1.f}},  // its apex
        {"triangle", {0.f, 2.f}, {0.5f, 0.f}, {0.f, 1.f}, 1.75f, {0.5f, 2.f}, {0.f, -1.f}},  // its base
        {"u-shape", {3.f, 0.f}, {5.f, 0.f}, {-1.f, 0.f}, 2.25f, {2.5f, 0.f}, {1.f, 0.f}},    // into the notch
        {"u-shape", {3.f, 0.f}, {0.f, 0.f}, {1.f, 0.f}, 1.75f, {2.f, 0.f}, {-1.f, 0.f}},
        {"edge", {0.f, 2.f}, {0.f, 0.f}, {0.f, 1.f}, 1.75f, {0.f, 2.f}, {0.f, -1.f}},
        {"edge", {0.f, 2.f}, {0.3f, 4.f}, {0.f, -1.f}, 1.75f, {0.3f, 2.f}, {0.f, 1.f}},  // from the other
                                                                                         // side
        {"edge", {0.f, 2.f}, {-3.f, 2.f}, {1.f, 0.f}, 1.75f, {-1.f, 2.f}, {-1.f, 0.f}},  // its end
    };
    for (const Case& c : cases) {
        // Several cases share a shape, so the trace adds the position to tell them apart.
        SCOPED_TRACE(std::string(c.shape) + " at (" + std::to_string(c.at.x) + ", " + std::to_string(c.at.y) +
                     ")");
        Collider2D* target = makeShape(c.shape, c.at);
        RaycastHit2D hit = Physics2D::CircleCast(c.origin, 0.25f, c.direction, 10.f);
        ASSERT_EQ(hit.collider, target);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        ExpectNear(hit.point, c.point, 1e-4f);
        ExpectNear(hit.normal, c.normal, 1e-4f);
        // The centroid is the circle's centre at the moment of contact, one radius away from the
        // hit point unless the cast began inside.
        ExpectNear(hit.centroid, c.origin + c.direction * c.distance, 1e-4f);
        // Some cases stand on the same spot, such as the edges at (0, 2), so each shape must be
        // gone before the next cast. The tick follows the destroy for that reason.
        Object::Destroy(target->gameObject());
        app.Tick();
    }
}

TEST_F(PhysicsQueriesTest, CircleCastAllAndBoxCastAllFindEveryColliderAlongTheSweepOnce) {
    auto* a = makeBox("a", {2.f, 0.f}, {1.f, 1.f});
    auto* shape = makeShape("u-shape", {5.f, 0.f});    // several pieces, reported once
    // Its underside is at 0.85 - 0.5 = 0.35. The circle reaches up to 0.45 and the box below to
    // 0.39, so both touch it by a narrow margin.
    auto* c = makeBox("c", {8.f, 0.85f}, {1.f, 1.f});  // only grazed by the sweeps
    auto circles = Physics2D::CircleCastAll({0.f, 0.f}, 0.45f, {1.f, 0.f}, 10.f);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[0].collider, a);
    EXPECT_EQ(circles[1].collider, shape);
    // The left wall's outer face is at x = 4, and 4 - 0.45 = 3.55.
    EXPECT_NEAR(circles[1].distance, 3.55f, 1e-4f);
    EXPECT_EQ(circles[2].collider, c);

    auto boxes = Physics2D::BoxCastAll({0.f, 0.f}, {0.78f, 0.78f}, 0.f, {1.f, 0.f}, 7.8f);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NEAR(boxes[0].distance, 1.5f - 0.39f, 1e-4f);
    ExpectNear(boxes[0].point, {1.5f, 0.f}, 1e-4f);  // middle of the faces that meet
    ExpectNear(boxes[0].normal, {-1.f, 0.f}, 1e-5f);
    EXPECT_EQ(boxes[2].collider, c);
    // The swept box tops out at 0.39 and this collider starts at 0.35, so the faces share y 0.35
    // to 0.39, with 0.37 in the middle.
    ExpectNear(boxes[2].point, {7.5f, 0.37f}, 1e-4f);  // middle of the faces' overlap
    // The first face is met after 1.11, so a sweep of length 1 stops short of it.
    EXPECT_TRUE(Physics2D::BoxCastAll({0.f, 0.f}, {0.78f, 0.78f}, 0.f, {1.f, 0.f}, 1.f).empty());
}

TEST_F(PhysicsQueriesTest, BoxCastOfNoLengthReportsEveryColliderItOverlaps) {
    auto* inside = makeBox("inside", {1.f, 1.f}, {0.5f, 0.5f});
    auto* straddling = makeBox("straddling", {3.f, 0.f}, {1.f, 1.f});
    auto* ring = makeShape("circle", {-3.55f, 0.f});  // reaches in across the left side
    makeBox("outside", {5.f, 0.f}, {1.f, 1.f});
    // A zero direction with zero length turns the sweep into an overlap test. The box spans x -3.1
    // to 3.1, and the circle's right edge at -3.05 reaches in by 0.05.
    auto hits = Physics2D::BoxCastAll({0.f, 0.f}, {6.2f, 4.f}, 0.f, {0.f, 0.f}, 0.f, Physics2D::AllLayers);
    ASSERT_EQ(hits.size(), 3u);
    for (const auto& h : hits) EXPECT_EQ(h.distance, 0.f);
    std::vector<Collider2D*> overlapped =
        Physics2D::OverlapBoxAll({0.f, 0.f}, {6.2f, 4.f}, 0.f, Physics2D::AllLayers);
    // Comparing whole vectors checks the order as well, which here is the order of creation.
    EXPECT_EQ(overlapped, (std::vector<Collider2D*>{inside, straddling, ring}));
    // Turned 90 degrees the box is 4 wide: only the small one is left inside.
    EXPECT_EQ(Physics2D::OverlapBoxAll({0.f, 0.f}, {6.2f, 4.f}, 90.f), (std::vector<Collider2D*>{inside}));
}

TEST_F(PhysicsQueriesTest, OverlapCircleUsesTheExactOutlineOfFlushBlocks) {
    // Blocks 0.78 wide on a 0.8 grid: diagonal neighbours' corners are 0.028 apart.
    auto* b = makeBox("b", {0.f, 0.f}, {0.78f, 0.78f});
    auto* right = makeBox("right", {0.8f, 0.f}, {0.78f, 0.78f});
    makeBox("diagonal", {0.8f, 0.8f}, {0.78f, 0.78f});
    // The top right corner of the first block. The right block's face is 0.02 away, inside the
    // radius of 0.025, while the diagonal block's corner is about 0.028 away. Outlines padded by
    // even a few thousandths would wrongly bring in the diagonal one.
    Vector2 corner{0.39f, 0.39f};
    auto found = Physics2D::OverlapCircleAll(corner, 0.025f, LayerMask::GetMask("Block"));
    EXPECT_EQ(found, (std::vector<Collider2D*>{b, right}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0.f}), right);
}

TEST_F(PhysicsQueriesTest, QueriesSeeCollidersWhereTheirTransformsAreNowAndSkipDisabledOnes) {
    auto* box = makeBox("box", {0.f, 0.f}, {1.f, 1.f});
    // No frame or step runs between these changes and the cast, so the query itself has to pick up
    // the new pose and scale.
    box->transform()->SetPosition({4.f, 0.f, 0.f});
    box->transform()->SetLocalScale({2.f, 1.f, 1.f});
    RaycastHit2D hit = Physics2D::Raycast({0.f, 0.f}, {1.f, 0.f});
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 3.f, 1e-5f);  // scaled to 2 wide
    Rect r = box->bounds();
    EXPECT_NEAR(r.xMin(), 3.f, 1e-5f);
    EXPECT_NEAR(r.width, 2.f, 1e-5f);
    box->SetEnabled(false);
    EXPECT_FALSE(Physics2D::Raycast({0.f, 0.f}, {1.f, 0.f}));
    // Enabled again first, so that the last cast can miss only because the object is inactive.
    box->SetEnabled(true);
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({0.f, 0.f}, {1.f, 0.f}));
}

// A ball resting against a wall (as the aim guide's reflected cast starts) is not inside it:
// moving away passes, moving in hits at once.
TEST_F(PhysicsQueriesTest, CircleCastStartingInTouchOnlyHitsWhenMovingIn) {
    Collider2D* wall = makeShape("box", {0.f, 0.f});  // spans x -0.5 .. 0.5
    const Vector2 touching{0.5f + 0.1f, 0.f};         // radius 0.1, touching the right face
    EXPECT_FALSE(Physics2D::CircleCast(touching, 0.1f, {1.f, 0.f}, 5.f));
    RaycastHit2D in = Physics2D::CircleCast(touching, 0.1f, {-1.f, 0.f}, 5.f);
    ASSERT_TRUE(in);
    EXPECT_EQ(in.collider, wall);
    EXPECT_NEAR(in.distance, 0.f, 1e-3);
    // The centre sits on the face, so the circle overlaps the box by its whole radius. Unlike mere
    // touching, this counts as a hit even though the cast moves outward.
    RaycastHit2D deep = Physics2D::CircleCast({0.5f, 0.f}, 0.1f, {1.f, 0.f}, 5.f);
    ASSERT_TRUE(deep);  // really overlapping: reported at distance 0
    EXPECT_EQ(deep.distance, 0.f);
}
