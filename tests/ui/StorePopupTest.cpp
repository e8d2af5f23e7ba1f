// The ball store in the real play scene, headless: the grid from the catalogue, buying with
// rubies through taps, choosing the ball the launcher fires, and the tab during a volley.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/ObjectPooler.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/PlayerPrefs.h"
#include "profile/Item.h"
#include "profile/UserManager.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/bot/AutoPlayer.h"
#include "stage/data/DataManager.h"
#include "support/StageFixture.h"
#include "ui/BallArea.h"
#include "ui/BallSkinPage.h"
#include "ui/BallSlot.h"
#include "ui/FoldableEntry.h"
#include "ui/NoticeUI.h"
#include "ui/RewardPopup.h"
#include "ui/ShopPopup.h"
#include "ui/StorePopup.h"
#include "ui/UIManager.h"

namespace {

// Runs the store against a real stage: a test opens stage 1, waits for it to come to rest, sets
// the ruby balance and shows the popup, then acts through injected touches or direct slot calls.
// Outcomes are read from UserManager for ownership, balance and chosen ball, from UIManager for
// the popup on top, and from the slots for their looks. Waiting for IDLE matters, since the ball
// tab is disabled while a volley is in flight.
class StoreTest : public StageTest {
  protected:
    StorePopup* OpenStore(int rubies) {
        GameScene* scene = Open(1);
        EXPECT_NE(scene, nullptr);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        UserManager* user = UserManager::Instance();
        // ModifyRuby takes a change, not a total, so the difference is passed: a player holding 30
        // who should have 1000 is given 970, and one who should have 0 loses 30.
        user->ModifyRuby(rubies - user->Coin(), "");
        StorePopup* store = StorePopup::Show();
        app->RunFrames(2);
        return store;
    }
    BallSkinPage* Page(StorePopup* s) { return s->m_ballSkinTab.get(); }
    // Finds a slot by the ball it holds, not by its place in the grid. Empty handles are skipped,
    // and the result is null when no slot holds that id.
    BallSlot* Slot(StorePopup* s, int ballId) {
        for (const auto& w : Page(s)->m_slotList)
            if (BallSlot* slot = w.get(); slot && slot->m_holdingBallId == ballId) return slot;
        return nullptr;
    }
    void Tap(engine::GameObject* go) {
        // A failed ASSERT leaves only this helper, not the calling test, which carries on without
        // the touch having been sent.
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        ASSERT_NE(rt, nullptr);
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre of the
        // rectangle, which the canvas then turns into a screen point.
        engine::Vector2 at =
            go->GetComponentInParent<engine::Canvas>()->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
        // Press and release go into separate frames so that both are processed as distinct events;
        // the extra frame after the release lets the result of the click settle.
        app->InjectTouch(0, engine::TouchPhase::Began, at);
        app->RunFrames(1);
        app->InjectTouch(0, engine::TouchPhase::Ended, at);
        app->RunFrames(2);
    }
    bool Owns(int id) {
        auto list = UserManager::Instance()->BallList();
        return std::find(list.begin(), list.end(), id) != list.end();
    }
    /// Fires one volley straight up and runs until the balls fly.
    void FireOnce() {
        // The limit of one volley keeps the bot from firing again while a test examines the first.
        // The status check then confirms within 5 seconds that the volley is under way.
        AutoPlayer::Settings s;
        s.fixedAim = 0.f;
        s.maxVolleys = 1;
        AutoPlayer::Install(s);
        ASSERT_TRUE(RunUntilStatus(GameStatus::CLEAN, 5.f));
    }
};

}  // namespace

TEST_F(StoreTest, SevenBallsGiveThreeRows780UnitsHigh) {
    // The catalogue is replaced before the store opens, so the grid is built from these seven
    // rows. The row for id 3, for example, reads 3,0.24,ball_03,24,300,1,0,-1.
    std::string csv = "id,radius,spriteName,pixel,cost,isActive,angle,rewardType\n";
    for (int id = 0; id < 7; ++id)
        csv += std::to_string(id) + ",0.24,ball_0" + std::to_string(id) + ",24," + std::to_string(100 * id) +
               ",1,0,-1\n";
    content.Write("Excels/BallData.csv", csv);
    content.Write("catalog.json",
                  R"({"assets": [{"address": "Excels/BallData.csv", "file": "Excels/BallData.csv",
                                      "type": "text", "labels": ["default"]}]})");
    StorePopup* store = OpenStore(0);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(Page(store)->m_slotList.size(), 7u);
    // Seven balls in three columns need three rows, the last holding a single ball, and 3 x 260
    // gives 780.
    EXPECT_FLOAT_EQ(Page(store)->m_content->rect().height, 780.f);
    // Columns left, centre, right; rows one slot height apart.
    const float pitch = BallSlot::kWidth + BallSlot::PIVOT_SLOT;
    // With three columns, id 4 falls in column 1 of row 1: x is 0 and y is -260. Id 6 opens row 2
    // on the left at -520, and id 2 ends row 0 on the right.
    EXPECT_EQ(Slot(store, 4)->m_rect->anchoredPosition(), (engine::Vector2{0.f, -260.f}));
    EXPECT_EQ(Slot(store, 6)->m_rect->anchoredPosition(), (engine::Vector2{-pitch, -520.f}));
    EXPECT_EQ(Slot(store, 2)->m_rect->anchoredPosition(), (engine::Vector2{pitch, 0.f}));

    // Slots of rows out of view are hidden: here the window shows the rows 0..3 around it.
    EXPECT_TRUE(BallSkinPage::IsInView(0, 0.f, 500.f));
    // Index 8 is in row 2, which starts at 520, just below a 500-unit window, yet it still counts
    // as in view; index 9 opens row 3 at 780 and does not. Rows close to the edge are therefore
    // kept active before they scroll in.
    EXPECT_TRUE(BallSkinPage::IsInView(8, 0.f, 500.f));
    EXPECT_FALSE(BallSkinPage::IsInView(9, 0.f, 500.f));
    // Row 0 ends at 260, so a scroll of 600 leaves it 340 units above the window.
    EXPECT_FALSE(BallSkinPage::IsInView(0, 600.f, 500.f));
}

TEST_F(StoreTest, BuyingABallWithABonusGrantsBothOnceThenOnlySelects) {
    StorePopup* store = OpenStore(1000);
    ASSERT_NE(store, nullptr);
    UserManager* user = UserManager::Instance();
    const BallPackage* pack = DataManager::Instance()->GetBall(3);
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->rewardType, 2);  // an extra-balls item comes with it
    // The count is taken before the purchase so that the checks below measure the change, whatever
    // the profile started with.
    const int items = user->GetItem(static_cast<int>(Item::Type::Ball));
    ASSERT_FALSE(Owns(3));
    EXPECT_TRUE(Slot(store, 3)->m_bonusObject->activeSelf());

    // One touch on an unowned ball completes the whole purchase: the ball is added, its cost
    // taken, the bonus item granted and the reward popup put on top of the store.
    Tap(Slot(store, 3)->gameObject());
    EXPECT_TRUE(Owns(3));
    EXPECT_EQ(user->Coin(), 1000 - pack->cost);
    EXPECT_EQ(user->GetItem(static_cast<int>(Item::Type::Ball)), items + 1);
    auto* reward = dynamic_cast<RewardPopup*>(UIManager::Instance()->PeekPopup());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->shownLines(), 1);
    EXPECT_FALSE(Slot(store, 3)->m_bonusObject->activeSelf());
    // The reward popup lies over the store, so it has to close before the next touch can be meant
    // for a slot.
    UIManager::Instance()->ClosePopup();
    app->RunFrames(1);

    // Owned now: a second touch selects it and spends nothing.
    Tap(Slot(store, 3)->gameObject());
    EXPECT_EQ(user->Coin(), 1000 - pack->cost);
    EXPECT_EQ(user->GetItem(static_cast<int>(Item::Type::Ball)), items + 1);
    EXPECT_EQ(user->BallType(), 3);
    EXPECT_TRUE(Slot(store, 3)->m_selectedImage->activeSelf());
    EXPECT_FALSE(Slot(store, 0)->m_selectedImage->activeSelf());
    // The store still being on top shows that selecting an owned ball brings up no second reward.
    EXPECT_EQ(UIManager::Instance()->PeekPopup(), store);
}

TEST_F(StoreTest, APurchaseThePlayerCannotPayIsRefusedSilently) {
    StorePopup* store = OpenStore(100);
    ASSERT_NE(store, nullptr);
    UserManager* user = UserManager::Instance();
    // Guards the premise: if the catalogue priced this ball at 100 or less, the purchase would go
    // through and the test would prove nothing.
    ASSERT_GT(DataManager::Instance()->GetBall(5)->cost, 100);
    Tap(Slot(store, 5)->gameObject());
    EXPECT_FALSE(Owns(5));
    EXPECT_EQ(user->Coin(), 100);
    // The one open popup is the store itself.
    EXPECT_EQ(UIManager::Instance()->openPopupCount(), 1);  // no notice, no reward
    EXPECT_EQ(UIManager::Instance()->PeekPopup(), store);

    // A ball that is not for sale shows a lock and cannot be had at any price.
    user->ModifyRuby(100000, "");
    BallSlot* closed = Slot(store, 11);
    ASSERT_NE(closed, nullptr);
    // A negative cost marks a ball as not for sale, so no balance can be large enough for it.
    ASSERT_LT(DataManager::Instance()->GetBall(11)->cost, 0);
    // The handler is called directly, so the refusal does not depend on where the slot lies in the
    // scrolled list.
    closed->OnButtonClickAtGame();
    EXPECT_FALSE(Owns(11));
    EXPECT_EQ(user->Coin(), 100100);
    closed->Refresh();
    EXPECT_TRUE(closed->m_lockImage->activeSelf());
    // A negative cost is no price to show, so the lock takes the place of the cost text.
    EXPECT_FALSE(closed->m_costText->gameObject()->activeSelf());
}

TEST_F(StoreTest, TheChosenBallFliesNextAndIsKeptAcrossARestart) {
    UserManager::Instance()->Initialize();  // as start-up does: the profile is read and saved
    StorePopup* store = OpenStore(0);
    ASSERT_NE(store, nullptr);
    // Granting the ball without payment makes the click below a plain selection, which works with
    // a balance of 0.
    UserManager::Instance()->GainBall(9);
    const BallPackage pack = *DataManager::Instance()->GetBall(9);
    Slot(store, 9)->OnButtonClickAtGame();
    EXPECT_EQ(UserManager::Instance()->BallType(), 9);
    UIManager::Instance()->ClosePopup();
    FireOnce();
    GameScene* g = GameScene::Instance();
    int flying = 0;
    // Pooled balls that are not in flight are inactive and skipped. Counting the others keeps the
    // loop from passing when it has checked nothing.
    for (const auto& w : g->ballData->pool) {
        BallController* b = w.get();
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        ++flying;
        EXPECT_EQ(b->id, 9);
        EXPECT_FLOAT_EQ(b->GetComponent<engine::CircleCollider2D>()->radius(),
                        pack.radius * BallData::kColliderScale);
    }
    EXPECT_GT(flying, 0);

    // Quit and start again on the same data folder.
    AutoPlayer::Existing()->settings.maxVolleys = 0;
    // The order matters: the old application goes first, then the preferences are written out and
    // read back, so that what the new session finds comes from storage and not from values left in
    // memory.
    app.reset();
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    app = std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
    UserManager::Instance()->Initialize();
    Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    EXPECT_EQ(UserManager::Instance()->BallType(), 9);
    // The launcher's package must follow the restored choice as well, not just the number in the
    // profile.
    EXPECT_EQ(BallData::CurrentPackage().id, 9);
}

TEST_F(StoreTest, TheBallTabIsDisabledDuringAVolley) {
    StorePopup* store = OpenStore(0);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->isTabEnabled());
    EXPECT_TRUE(Page(store)->gameObject()->activeSelf());
    UIManager::Instance()->ClosePopup();
    FireOnce();
    ASSERT_EQ(GameScene::Instance()->status(), GameStatus::CLEAN);
    // Show hands back the same popup object, so the tab state has to be worked out anew on showing
    // and cannot rely on what it was when first opened.
    ASSERT_EQ(StorePopup::Show(), store);
    app->RunFrames(1);
    EXPECT_FALSE(store->isTabEnabled());
    EXPECT_EQ(store->m_skinButtons[0].image->color, store->COLOR_DISABLE_TAB);
    EXPECT_FALSE(Page(store)->gameObject()->activeSelf());
    // Touching the disabled tab must not bring the page back by another route.
    Tap(store->m_skinButtons[0].image->gameObject());
    EXPECT_FALSE(Page(store)->gameObject()->activeSelf());

    // Back at rest, the page comes back.
    if (AutoPlayer* bot = AutoPlayer::Existing()) bot->settings.maxVolleys = 0;
    // The generous limit covers the rest of the volley. The popup stays open throughout, so the
    // tab has to notice the change of status by itself, without being shown again.
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 40.f));
    app->RunFrames(1);
    EXPECT_TRUE(store->isTabEnabled());
    EXPECT_TRUE(Page(store)->gameObject()->activeSelf());
}

TEST_F(StoreTest, TheBallAreaBuildsItsGridFromPooledSlotsOnce) {
    ASSERT_NE(Open(1), nullptr);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("AreaCanvas");
    canvas->AddComponent<engine::Canvas>();
    auto* window = engine::RectTransform::Create("BallArea", canvas->transform(), false);
    window->SetSizeDelta({640.f, 600.f});
    auto* content = engine::RectTransform::Create("Content", window);
    // Anchored along the window's top edge with its pivot at the top, the content grows downwards,
    // and its height is exactly the size delta the area gives it.
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    content->SetSizeDelta({0.f, 0.f});
    auto* area = window->gameObject()->AddComponent<BallArea>();
    area->m_content = content;
    area->m_scrollRect = window;

    area->OnDisplay();
    const size_t kinds = DataManager::Instance()->ballDataList.size();
    ASSERT_EQ(area->m_slotList.size(), kinds);
    // The area shares the store page's height formula, so the two grids stay in step.
    EXPECT_FLOAT_EQ(content->rect().height, BallSkinPage::ContentHeight(static_cast<int>(kinds)));
    BallSlot* first = area->m_slotList.front().get();
    // Rows 0..3 of a 600-unit window are in view; the fifth row is not.
    EXPECT_TRUE(first->gameObject()->activeSelf());
    // Index 12 opens row 4 at 4 x 260 = 1040, far below the 600-unit window.
    EXPECT_FALSE(area->m_slotList[12]->gameObject()->activeSelf());

    area->OnHide();
    area->OnDisplay();
    EXPECT_EQ(area->m_slotList.front().get(), first);  // kept, not rebuilt

    content->SetAnchoredPosition({0.f, 600.f});
    // The content was moved by hand, so Arrange is called to work out again which rows are in
    // view; row 0 ends at 260 and is now well above the window.
    area->Arrange();
    EXPECT_FALSE(first->gameObject()->activeSelf());

    ObjectPooler* pooler = ObjectPooler::Instance();
    const int waiting = pooler->queuedCount(PoolingType::E_Ball);
    area->Rebuild();
    EXPECT_EQ(area->m_slotList.size(), kinds);
    // An unchanged queue shows the order of the rebuild. With 13 kinds and none waiting, returning
    // first gives 0 + 13 - 13 = 0, while taking first would need 13 new slots and leave the old 13
    // queued.
    EXPECT_EQ(pooler->queuedCount(PoolingType::E_Ball), waiting);  // the old slots went back first
}

TEST_F(StoreTest, TheShopPopupLightsItsBallBadgeWhileABallIsAffordableAndOpensTheStore) {
    ASSERT_NE(Open(1), nullptr);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    // The cheapest ball on sale that the player does not own yet.
    int cheapest = -1;
    // A negative value means nothing has been found yet, so the first match is taken and later
    // ones only if they cost less: prices 300, 200 and 250 end at 200.
    for (const auto& [id, ball] : DataManager::Instance()->ballDataList)
        if (ball.isActive && ball.cost >= 0 && !Owns(id) && (cheapest < 0 || ball.cost < cheapest))
            cheapest = ball.cost;
    // A price above 0 also keeps the balance of cheapest - 1 used below from going negative.
    ASSERT_GT(cheapest, 0);
    UIManager* ui = UIManager::Instance();
    UserManager* user = UserManager::Instance();
    auto open = [&](int rubies) {
        // Closing everything first makes each call a fresh showing, at which the badge is judged
        // against the new balance.
        ui->CloseAllPopup();
        app->RunFrames(1);
        user->ModifyRuby(rubies - user->Coin(), "");
        ui->ShowPopup(ShopPopup::kName);
        app->RunFrames(2);
        return dynamic_cast<ShopPopup*>(ui->FindPopup(ShopPopup::kName));
    };
    ShopPopup* shop = open(cheapest - 1);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->gameObject()->activeInHierarchy());
    EXPECT_TRUE(shop->isInitialized());
    FoldableEntry* balls = shop->ballEntry();
    ASSERT_NE(balls, nullptr);
    NoticeUI* badge = balls->m_entryNotice.get();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isShown());
    // Holding exactly the price is enough: one ruby less leaves the badge dark, so the comparison
    // includes equality.
    EXPECT_EQ(open(cheapest), shop);  // reused, initialised once
    EXPECT_TRUE(badge->isShown());
    EXPECT_FALSE(open(cheapest - 1)->ballEntry()->m_entryNotice->isShown());

    // The toggle folds the section (its button hides) and unfolds it with its animation.
    engine::GameObject* body = balls->m_body.get();
    ASSERT_NE(body, nullptr);
    // Here the toggle is reached by touch through its button, so the wiring from button to entry
    // is tested along with the folding.
    Tap(balls->m_interactButton->gameObject());
    EXPECT_FALSE(balls->isUnfolding());
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(balls->m_interactImage->sprite, balls->SPRITE_INTERACT_FOLD);
    Tap(balls->m_interactButton->gameObject());
    EXPECT_TRUE(balls->isUnfolding());
    EXPECT_TRUE(body->activeSelf());
    EXPECT_TRUE(balls->m_anim->IsInState(FoldableEntry::ANIM_UNFOLD));

    // Folded when it closes, it opens unfolded again.
    Tap(balls->m_interactButton->gameObject());
    // The tap above left the section folded. Reopening the popup resets it, even though the same
    // popup object is reused.
    EXPECT_TRUE(open(0)->ballEntry()->isUnfolding());
    EXPECT_TRUE(body->activeSelf());

    // The section's button opens the ball store.
    Tap(body);
    UIScreen* store = ui->FindPopup(StorePopup::kName);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->gameObject()->activeInHierarchy());
}
