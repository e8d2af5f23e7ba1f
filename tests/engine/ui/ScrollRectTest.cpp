/*
 * Drags a tall content through a smaller viewport with injected touches and checks how far it
 * follows, at the edges and after the release. The content's anchored y is the measure throughout:
 * 0 shows its top, 800 its bottom. Touches and inertia advance with the app's frames, so the tests
 * run extra frames where the content should settle, while setting the normalized position moves it
 * at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIFixture.h"

using namespace engine;

namespace {
// A 400 x 400 viewport centred on the screen over a 1200-tall content hanging from its top.
class ScrollRectTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        Image* view = MakeImage("viewport", canvas->transform(), {0, 0}, {400, 400});
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = RectTransform::Create("content", view->transform());
        // Stretched across the viewport's width and hung from its top edge, with the pivot at the
        // content's own top. That makes an anchored y of 0 the top end, and larger values move the
        // content up.
        content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        content->SetPivot({0.5f, 1.f});
        content->SetSizeDelta({0.f, 1200.f});
        content->SetAnchoredPosition({0.f, 0.f});
        scroll->SetContent(content);
        scroll->onValueChanged.Add([this](Vector2) { ++changes; });
    }
    float y() const { return content->anchoredPosition().y; }
    /// The content covers the viewport (top at or above, bottom at or below).
    bool coversView() const { return y() >= -0.01f && y() <= 800.01f; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int changes = 0;
};
}  // namespace

TEST_F(ScrollRectTest, ClampedContentNeverLeavesTheViewport) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f) << "starts at the top";

    Drag(At({0, -150}), At({0, 150}), 5);  // finger up: the content follows
    EXPECT_GT(y(), 200.f);
    EXPECT_GT(changes, 0);

    app.InjectTouch(0, TouchPhase::Began, At({0, -150}));
    app.Tick();
    // Each step moves the finger 400 further, so the 800 of travel is soon used up. The check sits
    // inside the loop to catch an overshoot that a later frame would correct.
    for (int i = 1; i <= 8; ++i) {
        app.InjectTouch(0, TouchPhase::Moved, At({0, -150.f + 400.f * i}));
        app.Tick();
        EXPECT_TRUE(coversView()) << "frame " << i << " y " << y();
    }
    app.InjectTouch(0, TouchPhase::Ended, At({0, 3000}));
    app.RunFrames(30);
    EXPECT_NEAR(y(), 800.f, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-4f) << "the bottom end";

    // 2150 units downwards is far more than the 800 available, so the content must stop at its
    // top.
    Drag(At({0, 150}), At({0, -2000}), 4);
    app.RunFrames(30);
    EXPECT_NEAR(y(), 0.f, 0.01f);

    // The normalized position counts from the bottom, so 0.25 means y = (1 - 0.25) * 800 = 600.
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(y(), 600.f, 0.01f);
}

TEST_F(ScrollRectTest, ElasticContentStretchesPastTheEdgeAndSpringsBack) {
    // The finger stays down so that the stretch can be read before the content springs back; the
    // release follows at the same point and adds no movement.
    Drag(At({0, 0}), At({0, -300}), 5, false);  // pull down at the top, keep holding
    float pulled = y();
    EXPECT_LT(pulled, -20.f) << "it moves past the edge";
    EXPECT_GT(pulled, -260.f) << "but less than the finger";
    app.InjectTouch(0, TouchPhase::Ended, At({0, -300}));
    app.RunFrames(60);
    EXPECT_NEAR(y(), 0.f, 0.5f);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0.f);
}

TEST_F(ScrollRectTest, AFlickKeepsMovingAfterTheReleaseThenStops) {
    Drag(At({0, -150}), At({0, 50}), 4);  // quick: 50 px per frame at the end
    float atRelease = y();
    EXPECT_GT(scroll->velocity().y, 100.f);
    app.RunFrames(10);
    EXPECT_GT(y(), atRelease + 20.f) << "inertia carries the content on";
    // Long enough for the motion to die out: the velocity must reach zero, with the content still
    // inside its limits.
    app.RunFrames(600);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0.f);
    EXPECT_TRUE(coversView()) << y();

    scroll->inertia = false;
    // Back to the top, so the same flick has the same room as before; without inertia the content
    // must stay exactly where the finger left it.
    scroll->SetVerticalNormalizedPosition(1.f);
    Drag(At({0, -150}), At({0, 50}), 4);
    float stopped = y();
    app.RunFrames(10);
    EXPECT_FLOAT_EQ(y(), stopped);
}
