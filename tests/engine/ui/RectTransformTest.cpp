/*
 * Checks how a rectangle's anchors, pivot, anchored position and size delta turn into its rect,
 * its local position and its corners, and how these react when the parent grows, the transform is
 * moved or it gets another parent. The tests read the results right after the setters, without
 * running a frame. They share one 400 x 200 parent centred on the origin, so for its direct
 * children world positions equal positions in the parent.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Compares x and y alone, to within 0.001; the text names the case or the step that failed.
void expectNear(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

class RectTransformTest : public EngineTest {
  protected:
    void SetUp() override {
        parent = RectTransform::Create("parent");
        parent->SetSizeDelta({400.f, 200.f});  // rect (-200, -100) .. (200, 100)
    }
    RectTransform* parent = nullptr;
};
}  // namespace

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizeGiveRectAndPlacement) {
    // The expected rect is measured from the element's own pivot, the expected local position from
    // the parent's pivot at its centre.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;
        Vector2 local;
    };
    // The top bar as an example: its anchors span the full width, so it is 400 - 40 = 360 wide and
    // 30 tall. Its pivot at the top middle puts the rect at (-180, -30), and the pivot lies 5
    // below the parent's top edge, at 100 - 5 = 95.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -10},
         {-190, -95, 380, 190},
         {0, 0}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}, {0, 0, 50, 50}, {-195, -95}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {60, 40}, {-60, -40, 60, 40}, {190, 90}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {-40, 30}, {-180, -30, 360, 30}, {0, 95}},
        {"middle half, left pivot",
         {.25f, 0},
         {.75f, 1},
         {0, .5f},
         {0, 0},
         {0, 0},
         {0, -100, 200, 200},
         {-100, 0}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = RectTransform::Create(c.name, parent);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchored);
        Rect r = rt->rect();
        expectNear({r.x, r.y}, {c.rect.x, c.rect.y}, c.name);
        expectNear(r.size(), c.rect.size(), c.name);
        expectNear(rt->localPosition(), c.local, c.name);
        expectNear(rt->anchoredPosition(), c.anchored, c.name);
        // offsets are the corners relative to the anchor box's corners
        Vector2 pr{400.f, 200.f};
        // The lower-left corner of the anchor box: the parent's own corner plus the anchor's share
        // of its size. An anchor of (.25, 0) gives (-100, -100).
        Vector2 boxMin{-200.f + pr.x * c.anchorMin.x, -100.f + pr.y * c.anchorMin.y};
        Vector3 w[4];
        rt->GetWorldCorners(w);
        // Corner 0 is the lower-left one. Stretched with margins it lies at (-190, -95), which is
        // (10, 5) from the box corner (-200, -100).
        expectNear(rt->offsetMin(), Vector2{w[0].x, w[0].y} - boxMin, c.name);
    }
}

TEST_F(RectTransformTest, OffsetsSetSizeAndPositionAndFollowTheParentsSize) {
    RectTransform* child = RectTransform::Create("child", parent);
    child->StretchToParent();
    child->SetOffsetMin({10.f, 20.f});
    child->SetOffsetMax({-30.f, -40.f});
    // The size delta is the upper offset minus the lower one, -30 - 10 = -40 and -40 - 20 = -60.
    // With the pivot in the middle the anchored position is their average, (-10, -10).
    expectNear(child->sizeDelta(), {-40.f, -60.f}, "sizeDelta");
    expectNear(child->anchoredPosition(), {-10.f, -10.f}, "anchored");
    expectNear(child->rect().size(), {360.f, 140.f}, "size");

    // A corner marker inside the child follows when the parent grows.
    RectTransform* marker = RectTransform::Create("marker", child);
    // Both anchors on the child's top-right corner and no size: the marker's position is that
    // corner.
    marker->SetAnchors({1.f, 1.f}, {1.f, 1.f});
    marker->SetSizeDelta({0.f, 0.f});
    // The parent's half size becomes 300 x 150. The child keeps its margins, so it grows to 600 -
    // 40 by 300 - 60, and the marker ends up at (270, 110).
    parent->SetSizeDelta({600.f, 300.f});
    expectNear(child->rect().size(), {560.f, 240.f}, "grown");
    expectNear(child->offsetMin(), {10.f, 20.f}, "offsets kept");
    expectNear(marker->position(), {300.f - 30.f, 150.f - 40.f}, "marker at the child's top-right");
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPositionAndReparentingKeepsIt) {
    RectTransform* child = RectTransform::Create("child", parent);
    child->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    child->SetPosition({-150.f, -60.f, 0.f});  // 50, 40 from the parent's lower-left
    expectNear(child->anchoredPosition(), {50.f, 40.f}, "after SetPosition");

    RectTransform* other = RectTransform::Create("other");
    other->SetSizeDelta({100.f, 100.f});
    other->SetPosition({1000.f, 0.f, 0.f});
    // With false the anchored values are kept and the world position gives way: the new parent's
    // lower-left corner is (950, -50), so the child moves to (1000, -10).
    child->SetParent(other, false);
    expectNear(child->anchoredPosition(), {50.f, 40.f}, "kept across SetParent(.., false)");
    expectNear(child->position(), {1000.f - 50.f + 50.f, -50.f + 40.f}, "placed in the new parent");
}
