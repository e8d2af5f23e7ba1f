// The city background: its period of the local day at the boundaries, the 59-second check, focus,
// and the drifting skyline that never shows a gap.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "platform/DeviceClock.h"
#include "platform/DeviceTools.h"
#include "support/EngineFixture.h"
#include "ui/CityBackground.h"
#include "ui/MainBackground.h"
#include "ui/MainBackground_Raw.h"
#include "ui/MainBackground_UI.h"

namespace {

constexpr int64_t kHour = 3600;

// Uses a zero UTC offset, so a time given to At is also the local time, and puts a tagged main
// camera in the scene. The clock and platform overrides are static, so TearDown resets them before
// the next test can see them.
class CityBackgroundTest : public EngineTest {
  protected:
    void SetUp() override {
        DeviceClock::SetUtcOffsetForTests(0);
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        DeviceClock::ResetForTests();
        DeviceTools::SetGameServicesPlatformForTests(std::nullopt);
    }
    /// Stops the clock at `seconds` after midnight of some day (local = UTC here).
    static void At(int64_t seconds) { DeviceClock::SetForTests((1'700'006'400LL + seconds) * 1000); }
    // Activates the city and runs exactly one frame. The drift test counts on that number when it
    // expects the front panel to have moved by SPEED_FRONT / 60.
    MainBackground_UI* Show() {
        engine::GameObject* go = CityBackground::Build(CityBackground::Kind::UI);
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
    // A boundary second belongs to the period it opens: 9 h less one second is still 0, and 9 h is
    // 1. Times outside one day wrap round: 30 h counts as 06:00 and gives 0, and -1 counts as
    // 23:59:59 and gives 3, which a plain remainder of a negative number would not do.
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
    // The clone is tinted along with its panel even while it is parked, because it later takes its
    // turn on screen.
    EXPECT_FLOAT_EQ(bg->m_backBuildingCloneImage->color.a, BackgroundTimeOfDay::kBackAlpha);

    // Only the device clock jumps here. The frames that follow bring the periodic check due: 60 *
    // 59 + 2 = 3542 frames, just over 59 seconds.
    DeviceClock::AdvanceForTests(60 * 1000);  // 06:00
    app.RunFrames(60 * 59 + 2);               // within one check
    EXPECT_EQ(bg->period(), 0);
    EXPECT_EQ(Sky(bg), bg->COLOR_BACKGROUND[0]);

    At(20 * kHour);
    app.RunFrames(60 * 59 + 2);
    EXPECT_EQ(bg->period(), 3);
    // Across midnight the night stays.
    At(24 * kHour + 5 * kHour);
    // 24 h + 5 h is 05:00 on the following day, an hour before the night ends.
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
    // A full minute of frames would bring the 59-second check due, and 17:00 has passed, so the
    // period stays at 1 only because checks stop without focus.
    app.RunFrames(60 * 60);
    EXPECT_EQ(bg->period(), 1);
    app.RaiseFocus(true);
    // One frame is enough, so the renewal comes with the focus and does not wait for another full
    // interval.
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
    // Fast enough for the panels to change places several times: the front layer travels 900 * 8 =
    // 7200 units in the loop below.
    bg->SPEED_FRONT = 900.f;
    bg->SPEED_BACK = 400.f;
    int handovers = 0;
    bool cloneWasMoving = false;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        app.RunFrames(1);
        for (bool front : {true, false}) {
            // The two panels of a layer together cover the whole 720-unit width.
            float a = bg->panelX(front, false), b = bg->panelX(front, true);
            // Each panel covers its left edge but not its right one, so a point on the seam must
            // belong to the panel that starts there.
            for (float x = 0.f; x <= 720.f; x += 8.f)
                ASSERT_TRUE((x >= a && x < a + w) || (x >= b && x < b + w))
                    << "frame " << frame << " x " << x;
        }
        bool cloneMoving = bg->isMoving(true, true);
        // Counts the step from parked to moving, so a clone that stays in motion for many frames
        // adds one handover, not one per frame.
        if (cloneMoving && !cloneWasMoving) ++handovers;
        cloneWasMoving = cloneMoving;
    }
    // Without this the loop could pass on panels that never changed places, which is where a gap
    // would appear.
    EXPECT_GE(handovers, 2);
}

TEST_F(CityBackgroundTest, OnThePlatformWithGameServicesThePartnerPanelStartsAtTheMiddle) {
    At(12 * kHour);
    // The desktop is not that platform: the panel's left edge (-75) is less than half a panel left
    // of the middle, so its clone stays parked.
    MainBackground_UI* desktop = Show();
    EXPECT_FLOAT_EQ(desktop->VALUE_MOVEABLE, 0.5f);
    EXPECT_FALSE(desktop->isMoving(true, true));

    // Set before the second city is built and shown, because its threshold and its clone are read
    // right after the first frame.
    DeviceTools::SetGameServicesPlatformForTests(true);
    MainBackground_UI* phone = Show();
    EXPECT_FLOAT_EQ(phone->VALUE_MOVEABLE, 1.f);
    EXPECT_TRUE(phone->isMoving(true, true));
    // Started one panel to the right, then moved with it in the same frame.
    EXPECT_NEAR(phone->panelX(true, true), phone->panelX(true, false) + MainBackground_UI::kPanelWidth,
                phone->SPEED_FRONT / 60.f + 0.01f);
}

namespace {
/// What a scrolling city shows, read the same way for both builds.
struct Shown {
    engine::Color sky, under, back, front;
    float backOffset, frontOffset;
};
// `go` must hold one of the two scrolling cities: whatever is not the raw-image one is taken to be
// the sprite one, and that lookup is used as it is. Values are returned by position in the order
// of Shown's fields. Four of them are colours, so swapping two would still compile and compare the
// wrong layers.
Shown shownBy(engine::GameObject* go) {
    if (auto* raw = go->GetComponentInChildren<MainBackground_Raw>())
        return {raw->m_backgroundImage->color, raw->m_staticImage->color,  raw->m_backImage->color,
                raw->m_frontImage->color,      raw->m_backImage->uvRect.x, raw->m_frontImage->uvRect.x};
    auto* s = go->GetComponentInChildren<MainBackground>();
    return {s->m_backgroundRenderer->color,     s->m_underRenderer->color,
            s->m_backRenderer->color,           s->m_frontRenderer->color,
            s->m_backRenderer->textureOffset.x, s->m_frontRenderer->textureOffset.x};
}
}  // namespace

TEST_F(CityBackgroundTest, TheScrollingCitiesTintTheirLayersAndScrollWithGameTime) {
    for (CityBackground::Kind kind : {CityBackground::Kind::Raw, CityBackground::Kind::Sprite}) {
        SCOPED_TRACE(static_cast<int>(kind));
        At(17 * kHour + 5 * 60);
        engine::GameObject* go = CityBackground::Build(kind);
        // The city is not active yet, so the search is told to include inactive objects.
        auto* bg = go->GetComponentInChildren<ScrollingBackground>(true);
        ASSERT_NE(bg, nullptr);
        go->SetActive(true);
        // Read before a frame runs, while the offsets still hold their start values; after that
        // they follow game time.
        Shown s = shownBy(go);
        EXPECT_EQ(bg->period(), 2);
        EXPECT_EQ(s.sky, bg->COLOR_BACKGROUND[2]);
        EXPECT_EQ(s.front, bg->COLOR_BUILDING[2]);
        EXPECT_EQ(s.under, bg->COLOR_BUILDING[2]);
        // The back layer takes the building colour and differs from the front one in its alpha
        // alone.
        engine::Color back = bg->COLOR_BUILDING[2];
        back.a = BackgroundTimeOfDay::kBackAlpha;
        EXPECT_EQ(s.back, back);
        // On activation the layers show their start offsets.
        EXPECT_FLOAT_EQ(s.backOffset, bg->VALUE_BACK_START);
        EXPECT_FLOAT_EQ(s.frontOffset, bg->VALUE_FRONT_START);

        bg->SPEED_FRONT = 0.7f;  // wraps within two seconds
        // 150 frames are 2.5 s, and at 0.7 a second one turn takes about 1.43 s, so the front
        // offset has wrapped at least once.
        app.RunFrames(150);
        s = shownBy(go);
        // Offsets come from the absolute game time, not from the time since activation. The second
        // city starts when the clock has already run for a while and must match as well.
        const double now = engine::Time::timeAsDouble();
        EXPECT_FLOAT_EQ(s.backOffset, ScrollingBackground::OffsetAt(now, bg->SPEED_BACK));
        EXPECT_FLOAT_EQ(s.frontOffset, ScrollingBackground::OffsetAt(now, 0.7f));
        EXPECT_GE(s.frontOffset, 0.f);
        EXPECT_LT(s.frontOffset, 1.f);

        // A paused game holds the skyline still.
        engine::Time::SetTimeScale(0.f);
        app.RunFrames(30);
        EXPECT_FLOAT_EQ(shownBy(go).frontOffset, s.frontOffset);
        // The time scale is shared, so it has to be back at 1 before the next city runs.
        engine::Time::SetTimeScale(1.f);
        engine::Object::Destroy(go);
        // Gives the destroyed city a frame to go before the next one is built.
        app.RunFrames(1);
    }
    // Only the fraction of time * speed is kept: 10 * 0.25 = 2.5 gives 0.5. Below, -1 * 0.25 =
    // -0.25 is raised to 0.75, so a negative product also lands between 0 and 1.
    EXPECT_FLOAT_EQ(ScrollingBackground::OffsetAt(10.0, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(ScrollingBackground::OffsetAt(-1.0, 0.25f), 0.75f);  // scrolling the other way
}

TEST(CityBackgroundKindTest, TheSettingChoosesTheCityAndAnUnknownValueKeepsTheDefault) {
    EXPECT_EQ(CityBackground::KindOf(""), CityBackground::Kind::Raw);
    EXPECT_EQ(CityBackground::KindOf("ui"), CityBackground::Kind::UI);
    EXPECT_EQ(CityBackground::KindOf("raw"), CityBackground::Kind::Raw);
    EXPECT_EQ(CityBackground::KindOf("sprite"), CityBackground::Kind::Sprite);
    EXPECT_EQ(CityBackground::KindOf("../../etc"), CityBackground::Kind::Raw);
}
