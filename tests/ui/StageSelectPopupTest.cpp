// The stage selection popup in the real play scene, headless: where the list opens, what its
// slots show, and what a click on a slot does, all through injected touches.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "support/StageFixture.h"
#include "ui/ConditionButtonUnit.h"
#include "ui/StageSelectPopup.h"
#include "ui/StageSlot.h"
#include "ui/UIManager.h"
#include "ui/UIScrollObject_Stage.h"
#include "ui/UIVerticalScroll_Stage.h"

namespace {

/// Clicks `slot` late in the first frame in which a stage has been chosen (the stage to play has
/// changed), before the scene change takes effect: a second quick click. It watches the choice
/// itself, not the popup's guard, so a popup that forgot to close on its first choice is caught.
struct SecondClick : engine::Behaviour {
    engine::Weak<StageSlot> slot;
    int stageBefore = 0;
    // Outlives this component: the scene change the first click starts destroys it.
    bool* clicked = nullptr;
    void LateUpdate() override {
        StageSlot* s = slot.get();
        if (*clicked || !s || GameScene::CurrencyStage == stageBefore) return;
        *clicked = true;
        engine::PointerEventData e;
        s->OnPointerClick(e);
    }
};

class StageSelectTest : public StageTest {
  protected:
    /// Opens stage 1 with stage `highest` unlocked and `stars` stars on each earlier stage, then
    /// the popup.
    StageSelectPopup* OpenPopup(int highest, int stars = 2) {
        GameScene* scene = Open(1);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        UserManager* user = UserManager::Instance();
        for (int s = 1; s < highest; ++s) user->SetStar(s, stars);
        user->SetStage(highest);
        (void)scene;
        UIManager::Instance()->ShowPopup(StageSelectPopup::kName);
        app->RunFrames(2);
        return dynamic_cast<StageSelectPopup*>(UIManager::Instance()->FindPopup(StageSelectPopup::kName));
    }
    UIVerticalScroll_Stage* List(StageSelectPopup* p) { return p->m_list.get(); }
    StageSlot* Slot(StageSelectPopup* p, int stage) {
        auto* row = dynamic_cast<UIScrollObject_Stage*>(List(p)->rowOf((stage - 1) / 5));
        return row ? row->slots[(stage - 1) % 5].get() : nullptr;
    }
    engine::Vector2 ScreenOf(engine::RectTransform* rt) {
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        return rt->gameObject()->GetComponentInParent<engine::Canvas>()->WorldToScreenPoint((c[0] + c[2]) *
                                                                                            0.5f);
    }
    void TapAt(engine::Vector2 at) {
        app->InjectTouch(0, engine::TouchPhase::Began, at);
        app->RunFrames(1);
        app->InjectTouch(0, engine::TouchPhase::Ended, at);
        app->RunFrames(1);
    }
};

}  // namespace

TEST_F(StageSelectTest, OpensOnTheRowOfTheHighestStageWithItsLooks) {
    StageSelectPopup* popup = OpenPopup(12);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(List(popup)->currentIndex(), 2);
    EXPECT_EQ(popup->m_titleText->text, "Stage");
    EXPECT_EQ(popup->m_totalStarText->text, std::to_string(11 * 2));
    for (int stage = 11; stage <= 15; ++stage) {
        SCOPED_TRACE(stage);
        StageSlot* slot = Slot(popup, stage);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->holdingStage(), stage);
        EXPECT_EQ(slot->m_playValueText->text, std::to_string(stage));
        if (stage < 12) {
            EXPECT_TRUE(slot->checkShown());
            EXPECT_FALSE(slot->lockShown());
            EXPECT_EQ(slot->color(), slot->COLOR_DEFAULT);
            EXPECT_EQ(slot->litStars(), 2);
        } else if (stage == 12) {
            EXPECT_FALSE(slot->checkShown());
            EXPECT_FALSE(slot->lockShown());
            EXPECT_EQ(slot->color(), slot->COLOR_CURRENT);
            EXPECT_EQ(slot->litStars(), 0);
        } else {
            EXPECT_TRUE(slot->lockShown());
            EXPECT_FALSE(slot->checkShown());
            EXPECT_EQ(slot->color(), slot->COLOR_LOCK);
        }
    }
    // The row of stage 12 is on screen, inside the list's window.
    engine::Vector2 at = ScreenOf(Slot(popup, 12)->rect());
    EXPECT_GT(at.y, 90.f);
    EXPECT_LT(at.y, 1280.f - 200.f);

    // Opening again later starts afresh on the row of the (new) highest stage.
    UIManager::Instance()->ClosePopup();
    UserManager::Instance()->SetStage(37);
    UIManager::Instance()->ShowPopup(StageSelectPopup::kName);
    app->RunFrames(1);
    EXPECT_EQ(List(popup)->currentIndex(), 7);
    ASSERT_NE(Slot(popup, 37), nullptr);
}

TEST_F(StageSelectTest, ALockedSlotIgnoresPressAndClick) {
    StageSelectPopup* popup = OpenPopup(12);
    ASSERT_NE(popup, nullptr);
    StageSlot* locked = Slot(popup, 14);
    ASSERT_NE(locked, nullptr);
    engine::Vector2 at = ScreenOf(locked->rect());
    app->InjectTouch(0, engine::TouchPhase::Began, at);
    app->RunFrames(1);
    EXPECT_FALSE(locked->isSelected());
    EXPECT_FALSE(locked->m_buttonAnimator->IsTriggerSet(ButtonUnit::TRIGGER_DOWN));
    EXPECT_FALSE(locked->m_buttonAnimator->IsInState("Pressed"));
    app->InjectTouch(0, engine::TouchPhase::Ended, at);
    app->RunFrames(3);
    EXPECT_FALSE(popup->isClosed);
    EXPECT_EQ(GameScene::CurrencyStage, 1);
    EXPECT_TRUE(UIManager::Instance()->IsAlreadyPopup());

    // A direct click on a locked stage is turned away as well.
    StageSelectPopup::ChooseStage(14);
    EXPECT_FALSE(popup->isClosed);
}

TEST_F(StageSelectTest, ATapStartsTheStageAndASecondQuickClickIsIgnored) {
    StageSelectPopup* popup = OpenPopup(12);
    ASSERT_NE(popup, nullptr);
    int loads = 0;
    engine::SceneManager::sceneLoaded().Add([&loads](const std::string&) { ++loads; }, this);
    bool secondClicked = false;
    auto* second = engine::GameObject::Create("SecondClick")->AddComponent<SecondClick>();
    second->clicked = &secondClicked;
    second->stageBefore = GameScene::CurrencyStage;
    second->slot = Slot(popup, 9);
    engine::Vector2 at = ScreenOf(Slot(popup, 11)->rect());
    app->InjectTouch(0, engine::TouchPhase::Began, at);
    app->RunFrames(1);
    app->InjectTouch(0, engine::TouchPhase::Ended, at);
    app->RunFrames(1);
    EXPECT_TRUE(secondClicked);
    EXPECT_EQ(loads, 1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    engine::SceneManager::sceneLoaded().RemoveAll(this);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(GameScene::CurrencyStage, 11);
    EXPECT_EQ(GameScene::Instance()->m_stageNumber, 11);
}

TEST_F(StageSelectTest, ChoosingTheStageBeingPlayedClosesEveryPopup) {
    StageSelectPopup* popup = OpenPopup(12);
    ASSERT_NE(popup, nullptr);
    GameScene* scene = GameScene::Instance();
    TapAt(ScreenOf(Slot(popup, 1)->rect()));
    app->RunFrames(2);
    EXPECT_EQ(GameScene::Instance(), scene);  // no reload
    EXPECT_FALSE(UIManager::Instance()->IsAlreadyPopup());
    EXPECT_TRUE(popup->isClosed);

    // The back key leaves the popup the same way.
    UIManager::Instance()->ShowPopup(StageSelectPopup::kName);
    app->RunFrames(1);
    EXPECT_FALSE(popup->isClosed);
    app->InjectKeyPress(engine::KeyCode::Escape);
    app->RunFrames(2);
    EXPECT_FALSE(UIManager::Instance()->IsAlreadyPopup());
    EXPECT_TRUE(popup->isClosed);
}

TEST(ButtonUnitTest, HandlersAreKeptByOwnerAndConditionsGateEverything) {
    engine::Application app{std::make_unique<engine::HeadlessBackend>()};
    auto* go = engine::GameObject::Create("Button");
    auto* button = go->AddComponent<ConditionButtonUnit>();
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    button->ConnectClickEvent(&ownerA, [&a] { ++a; });
    button->ConnectClickEvent(&ownerA, [&a] { a += 100; });  // same owner: ignored
    button->ConnectClickEvent(&ownerB, [&b] { ++b; });
    engine::PointerEventData e;
    button->OnPointerClick(e);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    button->DisconnectClickEvent(&ownerA);
    button->ConnectSingleClickEvent(&ownerB, {});  // no handler: nothing changes
    button->OnPointerClick(e);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    button->ConnectSingleClickEvent(&ownerA, [&a] { ++a; });
    button->OnPointerClick(e);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);

    bool allowed = false;
    button->SetCondition([&allowed] { return allowed; });
    button->OnPointerClick(e);
    EXPECT_EQ(a, 2);
    allowed = true;
    button->OnPointerClick(e);
    EXPECT_EQ(a, 3);
    button->DisconnectSingleClickEvent(&ownerB);
    button->OnPointerClick(e);
    EXPECT_EQ(a, 3);
}
