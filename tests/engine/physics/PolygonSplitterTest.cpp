/*
 * Checks that an outline of any winding is cut into convex pieces, and that a polygon collider
 * built from a concave outline is solid in the right places. The splitter is called directly with
 * plain point lists, and the small geometry helpers judge its pieces by size, winding, convexity
 * and total area, not by a fixed list of cuts. The collider test then goes through the engine,
 * using point queries and the captured log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/internal/PolygonSplitter.h"

using namespace engine;
using detail::PolygonSplitter;

namespace {
// Shoelace sum: positive for a counter-clockwise outline and negative for a clockwise one. The
// caller relies on that sign.
float area(const std::vector<Vector2>& p) {
    float a = 0.f;
    for (size_t i = 0; i < p.size(); ++i)
        a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return a * 0.5f;
}
bool convexCounterClockwise(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        // The cross product of each corner's two sides is negative on a right turn. The small
        // tolerance lets collinear points and rounding through.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6f) return false;
    }
    return true;
}
std::vector<Vector2> regular(int n, float r) {
    std::vector<Vector2> p;
    for (int i = 0; i < n; ++i) {
        float a = 2.f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}
}  // namespace

TEST(PolygonSplitterTest, OutlinesBecomeConvexPiecesBox2DAcceptsCoveringTheSameArea) {
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
        size_t minPieces;
    };
    // Three teeth on a bar: 5 x 2 less two unit gaps, so the pieces must add up to 8.
    std::vector<Vector2> comb{{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1},
                              {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Vector2> clockwiseL{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"16-gon", regular(16, 1.f), 3},
        {"clockwise L", clockwiseL, 2},
        {"comb", comb, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Vector2>> pieces;
        ASSERT_EQ(PolygonSplitter::Split(c.outline, pieces), PolygonSplitter::Result::Ok);
        EXPECT_GE(pieces.size(), c.minPieces);
        float total = 0.f;
        for (const auto& piece : pieces) {
            // Eight is Box2D's default vertex limit for a polygon. It also explains the 16-gon's
            // minimum of 3: two pieces sharing a cut cover at most 8 + 8 - 2 = 14 corners.
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(convexCounterClockwise(piece));
            total += area(piece);
        }
        // The outline may be clockwise, so its signed area needs the absolute value; the pieces
        // are counter-clockwise and already positive.
        EXPECT_NEAR(total, std::fabs(area(c.outline)), 1e-4f);
    }
}

TEST(PolygonSplitterTest, DegenerateAndCrossingOutlinesAreReported) {
    std::vector<std::vector<Vector2>> pieces;
    EXPECT_EQ(PolygonSplitter::Split(std::vector<Vector2>{{0, 0}, {1, 0}}, pieces),
              PolygonSplitter::Result::Degenerate);
    EXPECT_EQ(PolygonSplitter::Split(std::vector<Vector2>{{0, 0}, {1, 1}, {2, 2}}, pieces),
              PolygonSplitter::Result::Degenerate);
    // Three proper corners, but an area of just 0.0000005, which counts as degenerate too.
    EXPECT_EQ(PolygonSplitter::Split(std::vector<Vector2>{{0, 0}, {0.001f, 0}, {0, 0.001f}}, pieces),
              PolygonSplitter::Result::Degenerate);
    EXPECT_TRUE(pieces.empty());
    // A bow tie: its hull is used instead.
    EXPECT_EQ(PolygonSplitter::Split(std::vector<Vector2>{{0, 0}, {3, 3}, {3, 0}, {0, 2}}, pieces),
              PolygonSplitter::Result::SelfCrossing);
    ASSERT_EQ(pieces.size(), 1u);
    // The hull runs (0,0), (3,0), (3,3), (0,2), and its shoelace sum is (9 + 6) / 2 = 7.5.
    EXPECT_NEAR(area(pieces[0]), 7.5f, 1e-5f);
}

class PolygonColliderTest : public PhysicsTest {};

TEST_F(PolygonColliderTest, ConcaveColliderIsSolidWhereItsOutlineIsAndLogsBadPaths) {
    auto* go = GameObject::Create("tetromino");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    // A T piece of four unit cells.
    poly->SetPoints({{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}});
    EXPECT_GE(poly->shapeCount(), 2);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 1.5f}), nullptr);  // the notch beside the stem
    EXPECT_TRUE(poly->OverlapPoint({2.5f, 0.5f}));

    LogCapture log;
    // Two points enclose nothing, so this path is refused and logged once, while path 0 keeps its
    // shapes.
    poly->SetPath(1, {{5, 5}, {6, 6}});
    EXPECT_GE(poly->shapeCount(), 2);  // the good path stays
    EXPECT_EQ(log.Count("has no area"), 1);
}
