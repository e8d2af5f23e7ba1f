// The recycling list driven through the real input path: touches injected into the engine reach
// InputManager's UI events, which the list turns into movement and taps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "ui/CanvasEvent.h"
#include "ui/InputManager.h"
#include "ui/UIScrollObject.h"
#include "ui/UIVerticalScroll.h"

using engine::Vector2;

namespace {

struct Touch {
    bool down;
    Vector2 at;
    bool withObject;
};

struct TestRow : UIScrollObject {
    int changes = 0;
    std::vector<Touch>* log = nullptr;
    void OnChangeIndex() override { ++changes; }
    void OnTouchDownEvent(Vector2 p, engine::GameObject* o) override {
        if (log) log->push_back({true, p, o != nullptr});
    }
    void OnTouchUpEvent(Vector2 p, engine::GameObject* o) override {
        if (log) log->push_back({false, p, o != nullptr});
    }
};

/// A 720 x 1280 canvas with a list window 100 units below the top and 80 above the bottom (a
/// band of 1100 units), rows 100 units apart.
class ScrollTest : public EngineTest {
  protected:
    void SetUp() override {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        InputManager::Instance();
        engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<CanvasEvent>();
        window = engine::GameObject::CreateWith<engine::RectTransform>("List", canvas->transform(), false);
        window->AddComponent<engine::Image>()->color = engine::Color::clear();
        list = window->AddComponent<UIVerticalScroll>();
        list->m_top = 100.f;
        list->m_bottom = 80.f;
        list->m_distance = 100.f;
        list->MIN_INDEX = 0;
        list->m_template = [this](engine::Transform* parent) -> UIScrollObject* {
            auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Row", parent);
            auto* row = go->AddComponent<TestRow>();
            row->log = &touches;
            return row;
        };
    }
    void Show(int rows, int current) {
        list->MAX_INDEX = rows;
        list->m_currentIndex = current;
        window->SetActive(true);
        app.RunFrames(1);
    }
    std::vector<int> Indexes() const {
        std::vector<int> out;
        for (UIScrollObject* r : list->activeRows()) out.push_back(r->index());
        std::sort(out.begin(), out.end());
        return out;
    }
    float Y(int index) const {
        UIScrollObject* r = list->rowOf(index);
        return r ? r->rect()->anchoredPosition().y : 1e9f;
    }
    /// A drag by the finger from `from` to `to` (screen pixels) in `steps` moves, then lifted.
    void Drag(Vector2 from, Vector2 to, int steps = 8) {
        app.InjectTouch(0, engine::TouchPhase::Began, from);
        app.RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            app.InjectTouch(0, engine::TouchPhase::Moved,
                            from + (to - from) * (static_cast<float>(i) / steps));
            app.RunFrames(1);
        }
        app.InjectTouch(0, engine::TouchPhase::Ended, to);
        app.RunFrames(1);
    }

    engine::GameObject* window = nullptr;
    UIVerticalScroll* list = nullptr;
    std::vector<Touch> touches;
};

}  // namespace

TEST_F(ScrollTest, AShortListShowsOnlyItsRowsAndDoesNotMove) {
    Show(3, 0);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(Y(0), 0.f);
    Drag({360, 600}, {360, 900});  // up
    Drag({360, 900}, {360, 300});  // down
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(Y(0), 0.f);
}

TEST_F(ScrollTest, TheEndsStopTheListAndRowsAreRecycled) {
    Show(40, 0);
    EXPECT_FLOAT_EQ(Y(0), 0.f);
    // Dragging down at the top does nothing.
    Drag({360, 900}, {360, 400});
    EXPECT_FLOAT_EQ(Y(0), 0.f);

    // A drag up by 250 pixels moves the rows by 250 canvas units, and only while the finger moves.
    Drag({360, 400}, {360, 650});
    EXPECT_NEAR(Y(3), -300.f + 250.f, 0.01f);
    app.RunFrames(30);
    EXPECT_NEAR(Y(3), -50.f, 0.01f);

    // Far up: the last row's lower edge stops at the band's bottom (1100 below the top).
    for (int i = 0; i < 8; ++i) Drag({360, 200}, {360, 1000}, 4);
    ASSERT_NE(list->rowOf(39), nullptr);
    EXPECT_NEAR(Y(39) - 100.f, -1100.f, 0.01f);
    EXPECT_EQ(list->rowOf(0), nullptr);
    // A handful of row objects served all forty rows: the band with a pitch above and below,
    // plus two pitches of slack on each side.
    constexpr int kBound = (1100 + 2 * 100) / 100 + 4;
    EXPECT_LE(list->rowObjectCount(), kBound);

    // Back down to the top, then more round trips: no new row objects once the pool is full.
    for (int i = 0; i < 8; ++i) Drag({360, 1000}, {360, 200}, 4);
    EXPECT_FLOAT_EQ(Y(0), 0.f);
    const int made = list->rowObjectCount();
    EXPECT_LE(made, kBound);
    for (int trip = 0; trip < 2; ++trip) {
        for (int i = 0; i < 8; ++i) Drag({360, 200}, {360, 1000}, 4);
        for (int i = 0; i < 8; ++i) Drag({360, 1000}, {360, 200}, 4);
    }
    EXPECT_EQ(list->rowObjectCount(), made);
}

TEST_F(ScrollTest, ATapReportsItsPositionADragReportsNothing) {
    Show(40, 0);
    app.InjectTouch(0, engine::TouchPhase::Began, {200, 700});
    app.RunFrames(1);
    app.InjectTouch(0, engine::TouchPhase::Ended, {210, 690});
    app.RunFrames(1);
    const size_t rows = list->activeRows().size();
    ASSERT_EQ(touches.size(), 2 * rows);
    EXPECT_TRUE(touches.front().down);
    EXPECT_FALSE(touches.back().down);
    EXPECT_EQ(touches.back().at, (Vector2{210, 690}));
    EXPECT_TRUE(touches.back().withObject);

    touches.clear();
    Drag({360, 200}, {360, 900});  // 700 of 1280: farther than a tap
    ASSERT_FALSE(touches.empty());
    EXPECT_EQ(touches.back().at, (Vector2{0, 0}));
    EXPECT_FALSE(touches.back().withObject);
}

TEST_F(ScrollTest, LeavingTheListDuringADragEndsIt) {
    Show(40, 0);
    app.InjectTouch(0, engine::TouchPhase::Began, {360, 600});
    app.RunFrames(1);
    EXPECT_TRUE(list->isActive());
    app.InjectTouch(0, engine::TouchPhase::Moved, {360, 1250});  // into the top margin
    app.RunFrames(1);
    EXPECT_FALSE(list->isActive());
    ASSERT_FALSE(touches.empty());
    EXPECT_FALSE(touches.back().down);
    EXPECT_EQ(touches.back().at, (Vector2{0, 0}));
}

TEST_F(ScrollTest, OpensWithTheCurrentRowNearTheMiddleAndRenewsOnANewResolution) {
    Show(1000, 37);
    std::vector<int> shown = Indexes();
    ASSERT_FALSE(shown.empty());
    EXPECT_LE(shown.front(), 37);
    EXPECT_GE(shown.back(), 37);
    float y = Y(37);
    EXPECT_LT(y, -200.f);
    EXPECT_GT(y, -900.f);
    EXPECT_EQ(static_cast<TestRow*>(list->rowOf(37))->changes, 1);

    auto* scaler = window->GetComponentInParent<engine::CanvasScaler>();
    scaler->referenceResolution = {720, 1000};
    app.RunFrames(2);
    EXPECT_EQ(list->m_resolution, (Vector2{720, 1000}));
}
