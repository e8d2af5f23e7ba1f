// The city background: its period of the local day at the boundaries, the 59-second check, focus,
// and the drifting skyline that never shows a gap.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/DeviceClock.h"
#include "support/EngineFixture.h"
#include "ui/CityBackground.h"
#include "ui/MainBackground_UI.h"

namespace {

constexpr int64_t kHour = 3600;

class CityBackgroundTest : public EngineTest {
  protected:
    void SetUp() override {
        DeviceClock::SetUtcOffsetForTests(0);
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
    }
    void TearDown() override { DeviceClock::ResetForTests(); }
    /// Stops the clock at `seconds` after midnight of some day (local = UTC here).
    static void At(int64_t seconds) { DeviceClock::SetForTests((1'700'006'400LL + seconds) * 1000); }
    MainBackground_UI* Show() {
        engine::GameObject* go = CityBackground::Build();
        go->SetActive(true);
        app.RunFrames(1);
        return go->GetComponentInChildren<MainBackground_UI>();
    }
    engine::Color Sky(MainBackground_UI* bg) { return bg->m_backgroundImage->color; }
};

}  // namespace

TEST(BackgroundPeriodTest, PeriodsChangeAt6_9_17And20) {
    struct Case {
        int64_t at;
        int period;
    };
    for (Case c : {Case{0, 3}, Case{5 * kHour + 59 * 60, 3}, Case{6 * kHour, 0}, Case{9 * kHour - 1, 0},
                   Case{9 * kHour, 1}, Case{17 * kHour, 2}, Case{20 * kHour - 1, 2}, Case{20 * kHour, 3},
                   Case{24 * kHour - 1, 3}, Case{24 * kHour + 6 * kHour, 0}, Case{-1, 3}}) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(BackgroundTimeOfDay::PeriodOf(c.at), c.period);
    }
}

TEST_F(CityBackgroundTest, NightAt0559MorningWithinAMinuteOf0600NightFrom2000) {
    At(5 * kHour + 59 * 60);
    MainBackground_UI* bg = Show();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->period(), 3);
    EXPECT_EQ(Sky(bg), bg->COLOR_BACKGROUND[3]);
    EXPECT_EQ(bg->m_frontBuildingImage->color, bg->COLOR_BUILDING[3]);
    EXPECT_FLOAT_EQ(bg->m_backBuildingCloneImage->color.a, BackgroundTimeOfDay::kBackAlpha);

    DeviceClock::AdvanceForTests(60 * 1000);  // 06:00
    app.RunFrames(60 * 59 + 2);               // within one check
    EXPECT_EQ(bg->period(), 0);
    EXPECT_EQ(Sky(bg), bg->COLOR_BACKGROUND[0]);

    At(20 * kHour);
    app.RunFrames(60 * 59 + 2);
    EXPECT_EQ(bg->period(), 3);
    // Across midnight the night stays.
    At(24 * kHour + 5 * kHour);
    app.RunFrames(60 * 59 + 2);
    EXPECT_EQ(bg->period(), 3);
    EXPECT_EQ(Sky(bg), bg->COLOR_BACKGROUND[3]);
}

TEST_F(CityBackgroundTest, WithoutFocusNothingIsCheckedAndRegainingItRenews) {
    At(16 * kHour + 59 * 60);
    MainBackground_UI* bg = Show();
    ASSERT_EQ(bg->period(), 1);
    app.RaiseFocus(false);
    app.RunFrames(1);
    At(17 * kHour + 30);
    app.RunFrames(60 * 60);
    EXPECT_EQ(bg->period(), 1);
    app.RaiseFocus(true);
    app.RunFrames(1);
    EXPECT_EQ(bg->period(), 2);
    EXPECT_EQ(Sky(bg), bg->COLOR_BACKGROUND[2]);
}

TEST_F(CityBackgroundTest, TheSkylineDriftsWithoutEverShowingAGap) {
    At(12 * kHour);
    MainBackground_UI* bg = Show();
    const float w = MainBackground_UI::kPanelWidth;
    // One frame has passed since the start: the panel moved, its parked clone did not.
    EXPECT_NEAR(bg->panelX(true, false), bg->PIVOT_START_FRONT - bg->SPEED_FRONT / 60.f, 0.01f);
    EXPECT_FLOAT_EQ(bg->panelX(true, true), bg->PIVOT_START_FRONT + w);
    bg->SPEED_FRONT = 900.f;
    bg->SPEED_BACK = 400.f;
    int handovers = 0;
    bool cloneWasMoving = false;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        app.RunFrames(1);
        for (bool front : {true, false}) {
            // The two panels of a layer together cover the whole 720-unit width.
            float a = bg->panelX(front, false), b = bg->panelX(front, true);
            for (float x = 0.f; x <= 720.f; x += 8.f)
                ASSERT_TRUE((x >= a && x < a + w) || (x >= b && x < b + w))
                    << "frame " << frame << " x " << x;
        }
        bool cloneMoving = bg->isMoving(true, true);
        if (cloneMoving && !cloneWasMoving) ++handovers;
        cloneWasMoving = cloneMoving;
    }
    EXPECT_GE(handovers, 2);
}
