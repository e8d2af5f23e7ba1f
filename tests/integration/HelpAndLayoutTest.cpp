// The rankings' help pages, the blocking popup, the ball list and the layout adjuster, headless
// over an open stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "profile/UserManager.h"
#include "stage/data/DataManager.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"
#include "ui/BallSkinPage.h"
#include "ui/BallSlot.h"
#include "ui/BlindPopup.h"
#include "ui/HelpPopup.h"
#include "ui/Localization.h"
#include "ui/NoticePopup.h"
#include "ui/SelectBallPopup.h"
#include "ui/UIManager.h"
#include "ui/UIResize.h"

namespace {
class HelpAndLayoutTest : public StageTest {
  protected:
    void OpenStage() {
        AddMap(1, StageMapText(11, {{4, 8, 1100, 30}}, 10));
        Open(1);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    }
    UIManager* ui() { return UIManager::Instance(); }
    std::string text(int id) { return Localization::Instance()->GetText(id); }
    void BackKey() {
        app->InjectKeyPress(engine::KeyCode::Escape);
        app->RunFrames(2);
    }
};
}  // namespace

TEST_F(HelpAndLayoutTest, TheHelpShowsThePagesOfItsRankingAndTurnsThemWithinRange) {
    OpenStage();
    HelpPopup* help = HelpPopup::WeeklyShow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), text(3));
    ASSERT_EQ(help->pageCount(), 3);
    EXPECT_TRUE(help->navigationShown());
    EXPECT_EQ(help->pageLabel(), "1/3");
    engine::GameObject* first = help->shownPage();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());
    help->PrevBtnCallback();  // nothing before the first
    EXPECT_EQ(help->index(), 0);
    help->NextBtnCallback();
    help->NextBtnCallback();
    help->NextBtnCallback();  // nothing after the last
    EXPECT_EQ(help->index(), 2);
    EXPECT_EQ(help->pageLabel(), "3/3");
    EXPECT_FALSE(first->activeInHierarchy()) << "one page at a time";

    // The star ranking's help starts on its first page again, with its own title and pages.
    help->ExitBtnCallback();
    EXPECT_FALSE(ui()->IsAlreadyPopup());
    help = HelpPopup::ManuallyShow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), text(7120));
    EXPECT_EQ(help->pageCount(), 2);
    EXPECT_EQ(help->index(), 0);
    EXPECT_EQ(help->pageLabel(), "1/2");
    EXPECT_TRUE(help->shownPage()->activeInHierarchy());
    EXPECT_FALSE(first->activeInHierarchy()) << "the weekly pages are hidden";

    // The back key closes it but is not taken: it reaches the stage screen, which asks whether
    // to leave.
    BackKey();
    EXPECT_EQ(ui()->FindPopup(HelpPopup::kName)->gameObject()->activeSelf(), false);
    EXPECT_TRUE(ui()->isOnNotice());
}

TEST_F(HelpAndLayoutTest, TheBlindStaysAndLetsTheBackKeyThrough) {
    OpenStage();
    engine::GameObject* go = ui()->ShowPopup(BlindPopup::kName);
    ASSERT_NE(go, nullptr);
    ASSERT_NE(go->GetComponent<BlindPopup>(), nullptr);
    EXPECT_EQ(ui()->PeekPopup(), go->GetComponent<BlindPopup>());
    // The key is not taken, so the screen below gets it (the stage screen asks nothing while a
    // popup is open), and the blind stays.
    EXPECT_FALSE(go->GetComponent<BlindPopup>()->backkey());
    BackKey();
    EXPECT_FALSE(ui()->isOnNotice());
    EXPECT_TRUE(go->activeSelf()) << "the blind stays";
}

TEST_F(HelpAndLayoutTest, TheLayoutAdjusterFollowsTheCanvasStretchByItsFlags) {
    auto* backend = static_cast<engine::HeadlessBackend*>(&app->backend());
    engine::GameObject* canvasGo =
        engine::GameObject::CreateWith<engine::RectTransform>(UIResize::kCanvasName);
    canvasGo->AddComponent<engine::Canvas>();
    canvasGo->AddComponent<engine::CanvasScaler>();  // matches the width
    struct Flags {
        bool size, scale, x, y, halfX, halfY;
    };
    auto element = [&](const char* name, Flags f) {
        engine::RectTransform* rt = engine::RectTransform::Create(name, canvasGo->transform());
        rt->SetSizeDelta({200.f, 100.f});
        rt->SetAnchoredPosition({100.f, -300.f});
        auto* r = rt->gameObject()->AddComponent<UIResize>();
        r->isSize = f.size;
        r->isScale = f.scale;
        r->isPositionX = f.x;
        r->isPositionY = f.y;
        r->isHalfFillX = f.halfX;
        r->isHalfFillY = f.halfY;
        return rt;
    };
    engine::RectTransform* sized = element("Sized", {true, false, false, true, false, false});
    engine::RectTransform* filled = element("Filled", {false, false, false, false, false, true});
    engine::RectTransform* scaled = element("Scaled", {false, true, true, false, false, false});
    app->RunFrames(2);
    EXPECT_EQ(sized->rect().size(), (engine::Vector2{200.f, 100.f}))
        << "the reference screen changes nothing";

    struct Case {
        engine::Vector2Int screen;
        engine::Vector2 sizedSize, sizedAt, filledSize;
        float scale;
    };
    const Case cases[] = {
        // A taller phone: 720 x 1560 canvas units.
        {{720, 1560}, {200.f, 121.875f}, {100.f, -365.625f}, {200.f, 240.f}, 1.f},
        // A wide screen: 720 x 640 canvas units; nothing grows, the scaled one halves.
        {{1440, 1280}, {200.f, 50.f}, {100.f, -150.f}, {200.f, 100.f}, 0.5f},
        // Back to the reference.
        {{720, 1280}, {200.f, 100.f}, {100.f, -300.f}, {200.f, 100.f}, 1.f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.screen.y);
        backend->SetScreenSize(k.screen);
        app->RunFrames(2);
        EXPECT_NEAR(sized->rect().width, k.sizedSize.x, 1e-3);
        EXPECT_NEAR(sized->rect().height, k.sizedSize.y, 1e-3);
        EXPECT_NEAR(sized->anchoredPosition().x, k.sizedAt.x, 1e-3);
        EXPECT_NEAR(sized->anchoredPosition().y, k.sizedAt.y, 1e-3);
        EXPECT_NEAR(filled->rect().height, k.filledSize.y, 1e-3);
        EXPECT_NEAR(filled->rect().width, k.filledSize.x, 1e-3);
        EXPECT_NEAR(scaled->localScale().x, k.scale, 1e-4);
    }
}

TEST_F(HelpAndLayoutTest, TheBallListAsksBeforeBuyingAndUsesAnOwnedBallAtOnce) {
    OpenStage();
    UserManager* user = UserManager::Instance();
    engine::GameObject* go = ui()->ShowPopup(SelectBallPopup::kName);
    ASSERT_NE(go, nullptr);
    auto* list = go->GetComponent<SelectBallPopup>();
    // One slot per active ball kind, numbered without gaps, three to a row of 260.
    int active = 0;
    for (const auto& [id, data] : DataManager::Instance()->ballDataList) active += data.isActive ? 1 : 0;
    ASSERT_EQ(static_cast<int>(list->slots().size()), active);
    EXPECT_FLOAT_EQ(list->contentHeight(), BallSkinPage::ContentHeight(active));
    BallSlot* last = list->slots().back().get();
    EXPECT_FLOAT_EQ(last->m_rect->anchoredPosition().y,
                    -BallSlot::kHeight * static_cast<float>((active - 1) / BallSlot::COUNT_COLUMN));

    auto slotOf = [&](int id) -> BallSlot* {
        for (const auto& w : list->slots())
            if (w && w->m_holdingBallId == id) return w.get();
        return nullptr;
    };
    // An owned ball: used at once.
    ASSERT_NE(slotOf(2), nullptr);
    list->SlotBtnCallback(slotOf(2));
    EXPECT_EQ(user->BallType(), 2);
    EXPECT_FALSE(list->isConfirmShown());
    // Not for sale: nothing.
    list->SlotBtnCallback(slotOf(11));
    EXPECT_FALSE(list->isConfirmShown());

    // For sale: the panel asks; the back key closes the panel only.
    const int price = DataManager::Instance()->ballDataList.at(3).cost;
    list->SlotBtnCallback(slotOf(3));
    ASSERT_TRUE(list->isConfirmShown());
    EXPECT_EQ(list->confirmBallId(), 3);
    EXPECT_NE(list->confirmLabel().find(std::to_string(price)), std::string::npos) << list->confirmLabel();
    BackKey();
    EXPECT_FALSE(list->isConfirmShown());
    EXPECT_EQ(ui()->PeekPopup(), list);

    // Buying without the rubies is refused; with them the ball is the player's.
    user->ModifyRuby(-user->Coin(), "test");
    list->SlotBtnCallback(slotOf(3));
    list->BuyBtnCallback();
    EXPECT_FALSE(list->isConfirmShown());
    std::vector<int> owned = user->BallList();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), 3), 0);
    user->ModifyRuby(price + 5, "test");
    list->SlotBtnCallback(slotOf(3));
    list->BuyBtnCallback();
    owned = user->BallList();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), 3), 1);
    EXPECT_EQ(user->Coin(), 5);
    ui()->CloseAllPopup();
    app->RunFrames(2);

    // Opened again: scrolled to the top; rows scrolled out of the window are hidden.
    go = ui()->ShowPopup(SelectBallPopup::kName);
    list = go->GetComponent<SelectBallPopup>();
    EXPECT_TRUE(list->slots().front()->gameObject()->activeSelf());
    auto* content = static_cast<engine::RectTransform*>(list->slots().front()->transform()->parent());
    content->SetAnchoredPosition({0.f, 600.f});
    list->Arrange();
    EXPECT_FALSE(list->slots()[0]->gameObject()->activeSelf()) << "row 0";
    EXPECT_FALSE(list->slots()[3]->gameObject()->activeSelf()) << "row 1";
    EXPECT_TRUE(list->slots()[6]->gameObject()->activeSelf()) << "row 2";
    list->ExitBtnCallback();
    EXPECT_FALSE(ui()->IsAlreadyPopup());
}
