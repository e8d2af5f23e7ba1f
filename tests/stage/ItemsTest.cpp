// The play items and undo in the real stage: what each item does, what it costs, when it is
// refused, and what an undo gives back.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockController.h"
#include "stage/blocks/SetBController.h"
#include "stage/field/BlockData.h"
#include "stage/field/BlockKind.h"
#include "stage/items/ItemButton.h"
#include "stage/items/RocketData.h"
#include "stage/items/RocketObject.h"
#include "stage/screen/InGameScene.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"
#include "ui/UIBlind.h"

namespace {
class ItemsTest : public StageTest {
  protected:
    GameScene* OpenMap(const std::vector<MapCell>& cells, int balls = 10, int rows = 11) {
        AddMap(1, StageMapText(rows, cells, balls));
        GameScene* scene = Open(1);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        return scene;
    }

    /// Fires the volley along `direction` and waits for the next turn.
    bool Volley(GameScene* scene, engine::Vector3 direction) {
        scene->setStatus(GameStatus::AIM);
        scene->launchBall(direction);
        return RunUntilStatus(GameStatus::IDLE, 60.f);
    }

    /// Uses an item and lets its routine finish.
    void Use(GameScene* scene, Item::Type type, bool freePass = false) {
        scene->useItem(type, true, freePass);
        app->RunUntil([scene] { return !scene->isItemRunning(); }, 5.f);
        app->RunFrames(90);
    }

    static BlockController* At(int x, int y) { return BlockData::Find(x, y); }
    static bool Alive(BlockController* b) { return b && b->gameObject()->activeInHierarchy(); }
    static UserManager& User() { return *UserManager::Instance(); }

    /// Sets the player's stock of `type` and the ruby balance.
    static void Wallet(Item::Type type, int stock, int rubies) {
        User().AddItem(static_cast<int>(type), stock - User().GetItem(static_cast<int>(type)));
        User().ModifyRuby(rubies - User().Coin(), "test");
    }
};

const engine::Vector3 kStraightUp{0.f, 1.f, 0.f};

bool SameAngle(float a, float b) {
    const float turns = std::remainder(a - b, 360.f);
    return std::fabs(turns) < 1e-3f;
}
const engine::Vector3 kRightOfUp{0.25f, 0.968f, 0.f};
}  // namespace

TEST_F(ItemsTest, UndoGivesBackTheTurnWithItsBlocksScoreAndLaunchPoint) {
    // The volley from the centre, a little right of straight up, breaks the weak block at (5, 3);
    // the one at (1, 7) stays out of the way and carries a poison buff that ticks at the turn's end.
    GameScene* scene = OpenMap({{5, 3, DEFULT, 1}, {1, 7, DEFULT, 40}});
    ASSERT_NE(scene, nullptr);
    InGameScene* screen = scene->uiScreen();
    ASSERT_NE(screen, nullptr);
    BlockController* weak = At(5, 3);
    BlockController* poisoned = At(1, 7);
    ASSERT_TRUE(weak && poisoned);
    poisoned->addBuff(BuffType::POISON, 3);
    scene->updateBackupData();  // a snapshot within the turn refreshes the current one
    Wallet(Item::Type::Undo, 2, 0);

    EXPECT_FALSE(screen->itemButtonActive(Item::Type::Undo)) << "no undo in the first turn";
    Use(scene, Item::Type::Undo);
    EXPECT_EQ(scene->turn(), 1);
    EXPECT_EQ(User().GetItem(static_cast<int>(Item::Type::Undo)), 2) << "a refused undo costs nothing";

    const engine::Vector2 launch = scene->ballData->setupPoint().sqrMagnitude() > 0.f
                                       ? scene->ballData->setupPoint()
                                       : BallData::GetPosition(BallData::CurrentPackage().pixel);
    ASSERT_TRUE(Volley(scene, kRightOfUp));
    ASSERT_EQ(scene->turn(), 2);
    EXPECT_FALSE(Alive(weak));
    EXPECT_EQ(scene->m_score, 10);
    EXPECT_TRUE(screen->itemButtonActive(Item::Type::Undo));
    ASSERT_EQ(poisoned->getBuffs().size(), 1u);
    EXPECT_LT(poisoned->getBuffs()[0].time, 3) << "the poison ticked as the field moved";
    const int poisonedHp = poisoned->hp();
    EXPECT_LT(poisonedHp, 40);

    Use(scene, Item::Type::Undo);
    EXPECT_EQ(scene->turn(), 1);
    EXPECT_EQ(scene->m_score, 0);
    EXPECT_EQ(screen->shownScore(), 0);
    EXPECT_TRUE(Alive(weak));
    EXPECT_EQ(weak->hp(), 1);
    EXPECT_EQ(weak->position(), (Point{5, 3}));
    EXPECT_EQ(poisoned->hp(), 40);
    EXPECT_EQ(poisoned->position(), (Point{1, 7}));
    ASSERT_EQ(poisoned->getBuffs().size(), 1u);
    EXPECT_EQ(poisoned->getBuffs()[0].time, 3);
    EXPECT_NEAR(scene->ballData->setupPoint().x, launch.x, 1e-4f);
    EXPECT_EQ(User().GetItem(static_cast<int>(Item::Type::Undo)), 1);
    EXPECT_EQ(scene->status(), GameStatus::IDLE);

    // One undo per turn: the button stays off, and the data would not step forward again.
    EXPECT_FALSE(screen->itemButtonActive(Item::Type::Undo));
    EXPECT_FALSE(scene->m_oldBackup.has_value());
    Use(scene, Item::Type::Undo);
    EXPECT_EQ(scene->turn(), 1);
    EXPECT_EQ(User().GetItem(static_cast<int>(Item::Type::Undo)), 1);

    // The weak block scored once; breaking it again after the undo scores nothing.
    ASSERT_TRUE(Volley(scene, kRightOfUp));
    EXPECT_EQ(scene->turn(), 2);
    EXPECT_FALSE(Alive(weak));
    EXPECT_EQ(scene->m_score, 0);
    EXPECT_TRUE(screen->itemButtonActive(Item::Type::Undo)) << "the next volley enables undo again";
}

TEST_F(ItemsTest, NoUndoRightAfterAContinue) {
    // The block on row 0 crosses the bottom at the first move: the stage fails in turn 1.
    std::vector<MapCell> cells;
    for (int r = 0; r <= 3; ++r) cells.push_back({0, r, DEFULT, 50});
    cells.push_back({8, 6, DEFULT, 50});
    GameScene* scene = OpenMap(cells);
    ASSERT_NE(scene, nullptr);
    InGameScene* screen = scene->uiScreen();
    BlockController* second = At(0, 1);
    scene->setStatus(GameStatus::AIM);
    scene->launchBall(kStraightUp);
    ASSERT_TRUE(RunUntilStatus(GameStatus::RESULT, 60.f));
    ASSERT_TRUE(scene->isFail);
    ASSERT_EQ(scene->turn(), 2);

    scene->continuePlay();
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 5.f));
    EXPECT_FALSE(Alive(second)) << "the continue cleared the bottom row";
    EXPECT_FALSE(screen->itemButtonActive(Item::Type::Undo));
    EXPECT_FALSE(scene->m_oldBackup.has_value()) << "the turn before the continue is gone";
    Use(scene, Item::Type::Undo, true);
    EXPECT_EQ(scene->turn(), 2);
    EXPECT_FALSE(Alive(second));
    EXPECT_EQ(scene->fb_itemBackCount, 0);
}

TEST_F(ItemsTest, CleanSweepsTheLowestOccupiedLine) {
    GameScene* scene = OpenMap({{2, 3, DEFULT, 30}, {6, 3, DEFULT, 30}, {4, 3, FIX, 30}, {4, 8, DEFULT, 30}});
    ASSERT_NE(scene, nullptr);
    Wallet(Item::Type::Clean, 1, 0);
    Use(scene, Item::Type::Clean);
    EXPECT_FALSE(Alive(At(2, 3)));
    EXPECT_FALSE(Alive(At(6, 3)));
    EXPECT_FALSE(Alive(At(4, 3))) << "the sweep destroys a fixed block too";
    EXPECT_TRUE(Alive(At(4, 8))) << "only the lowest occupied line";
    EXPECT_EQ(User().GetItem(static_cast<int>(Item::Type::Clean)), 0);
    EXPECT_EQ(scene->fb_itemLineCount, 1);
    EXPECT_EQ(scene->status(), GameStatus::IDLE);
    EXPECT_EQ(scene->m_newBackup->blockList.size(), 1u) << "the snapshot follows the sweep";
}

TEST_F(ItemsTest, CleanChargesNothingOnAnEmptyField) {
    GameScene* scene = OpenMap({{4, 5, DEFULT, 30}});
    ASSERT_NE(scene, nullptr);
    At(4, 5)->die(false);  // the last block gone while the stage still waits for the volley
    Wallet(Item::Type::Clean, 0, 500);
    Use(scene, Item::Type::Clean);
    EXPECT_EQ(User().Coin(), 500);
    EXPECT_EQ(scene->fb_itemLineCount, 0);
    EXPECT_FALSE(scene->isItemRunning());
    EXPECT_FALSE(UIBlind::IsShown());
}

TEST_F(ItemsTest, AnEmptyStockIsPaidWithRubiesAndRefusedWhenTheyAreShort) {
    GameScene* scene = OpenMap({{4, 5, DEFULT, 30}});
    ASSERT_NE(scene, nullptr);
    Wallet(Item::Type::Ball, 0, 150);
    Use(scene, Item::Type::Ball);
    EXPECT_TRUE(scene->ballData->useItem());
    EXPECT_EQ(User().Coin(), 50);
    EXPECT_EQ(User().GetItem(static_cast<int>(Item::Type::Ball)), 0);
    EXPECT_FALSE(scene->uiScreen()->itemButtonActive(Item::Type::Ball)) << "armed: its button is off";

    Wallet(Item::Type::Clean, 0, 50);
    Use(scene, Item::Type::Clean);
    EXPECT_TRUE(Alive(At(4, 5))) << "50 rubies do not buy a sweep";
    EXPECT_EQ(User().Coin(), 50);

    // A second Ball item finds the first still armed: refused, free.
    Wallet(Item::Type::Ball, 3, 50);
    Use(scene, Item::Type::Ball);
    EXPECT_EQ(User().GetItem(static_cast<int>(Item::Type::Ball)), 3);
}

TEST_F(ItemsTest, TheBallItemFiresEveryBallAfterABiggerVolley) {
    // 20 stage balls; the first volley carries 100 (extra balls picked up), the next one 20, so
    // 80 pooled balls sit out a volley. The Ball item then asks for 3 x 20 + 10 = 70.
    GameScene* scene = OpenMap({{4, 6, DEFULT, 5000}}, 20);
    ASSERT_NE(scene, nullptr);
    BallData* balls = scene->ballData.get();
    balls->addCount = 80;
    scene->changeStatus();
    app->RunFrames(2);
    ASSERT_EQ(balls->totalPower, 100);
    scene->setStatus(GameStatus::AIM);
    scene->launchBall(kStraightUp);
    balls->addCount = 0;
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 60.f));
    ASSERT_EQ(balls->totalPower, 20);

    Use(scene, Item::Type::Ball, true);
    ASSERT_EQ(balls->totalPower, 70);
    scene->setStatus(GameStatus::AIM);
    scene->launchBall(kStraightUp);
    // Every ball that leaves the launch point is in flight for a while: watch each frame.
    std::set<BallController*> flew;
    for (int frame = 0; frame < 90; ++frame) {
        app->RunFrames(1);
        for (auto& w : balls->pool)
            if (BallController* b = w.get(); b && b->status() == BallController::Status::LAUNCH)
                flew.insert(b);
    }
    EXPECT_EQ(flew.size(), 70u);
}

TEST_F(ItemsTest, UndoBringsBackEachKindsOwnState) {
    // Straight up from the centre: the first ball breaks the key, which opens its lock at the
    // side; the balls after it take the chain off the block above and dent it.
    GameScene* scene = OpenMap({{4, 2, SET_KEY_01, 1}, {0, 6, SET_LOCK_01, 9}, {4, 5, CHAIN, 300}});
    ASSERT_NE(scene, nullptr);
    BlockController* key = At(4, 2);
    BlockController* lock = At(0, 6);
    BlockController* chain = At(4, 5);
    ASSERT_TRUE(key && lock && chain);
    ASSERT_TRUE(lock->isLock() && chain->isLock());
    ASSERT_TRUE(Volley(scene, kStraightUp));
    ASSERT_FALSE(Alive(key));
    ASSERT_FALSE(lock->isLock());
    ASSERT_FALSE(chain->isLock());
    ASSERT_LT(chain->hp(), 300);

    Use(scene, Item::Type::Undo, true);
    EXPECT_EQ(scene->turn(), 1);
    EXPECT_TRUE(Alive(key));
    EXPECT_EQ(key->hp(), 1);
    EXPECT_TRUE(lock->isLock()) << "the lock is locked again";
    EXPECT_EQ(lock->position(), (Point{0, 6}));
    EXPECT_TRUE(chain->isLock()) << "the chain holds its block again";
    EXPECT_EQ(chain->hp(), 300);
    EXPECT_EQ(chain->position(), (Point{4, 5}));

    // And the revived key opens its lock once more.
    ASSERT_TRUE(Volley(scene, kStraightUp));
    EXPECT_FALSE(Alive(key));
    EXPECT_FALSE(lock->isLock());
}

TEST_F(ItemsTest, UndoBringsBackARotatingBlockWithItsQuarter) {
    // Two-by-two rotating blocks, anchored at their top-left cell. Straight up from the centre the
    // volley meets the damaged bottom-left quarter of the weak one over columns 4 and 5 and breaks
    // it; the strong one at the side turns its quarter as the field moves.
    GameScene* scene = OpenMap({{4, 4, SET_04, 1}, {0, 8, SET_01, 50}});
    ASSERT_NE(scene, nullptr);
    auto* broken = dynamic_cast<SetBController*>(At(4, 4));
    auto* turning = dynamic_cast<SetBController*>(At(0, 8));
    ASSERT_TRUE(broken && turning);
    ASSERT_EQ(broken->order, 0) << "bottom-left";
    ASSERT_EQ(turning->order, 1) << "top-left";
    ASSERT_TRUE(Volley(scene, kStraightUp));
    ASSERT_FALSE(Alive(broken));
    const int moved = 8 - turning->position().y;
    ASSERT_GT(moved, 0) << "the field moved";
    ASSERT_EQ(turning->order, (1 + moved) % 4);

    Use(scene, Item::Type::Undo, true);
    EXPECT_EQ(scene->turn(), 1);
    ASSERT_TRUE(Alive(broken));
    EXPECT_EQ(broken->hp(), 1);
    EXPECT_EQ(broken->position(), (Point{4, 4}));
    EXPECT_EQ(broken->order, 0) << "its damaged quarter is the one it had";
    EXPECT_TRUE(SameAngle(broken->spriteTr.get()->localRotation(), SetBController::IdleRotation(0)));
    EXPECT_EQ(turning->hp(), 50);
    EXPECT_EQ(turning->position(), (Point{0, 8}));
    EXPECT_EQ(turning->order, 1) << "the quarter turned back with the field";
    EXPECT_TRUE(SameAngle(turning->spriteTr.get()->localRotation(), SetBController::IdleRotation(1)))
        << "its picture turned back too";

    // The revived block takes damage on that quarter again, and only there.
    const engine::Vector2 c = broken->transform()->position();
    EXPECT_FALSE(broken->OnAttackedBall({c.x + 0.3f, c.y + 0.3f}, 1));
    EXPECT_TRUE(Alive(broken));
    ASSERT_TRUE(Volley(scene, kStraightUp));
    EXPECT_FALSE(Alive(broken));
}

TEST_F(ItemsTest, RocketsLandOnRandomBlocksAndOneWhoseTargetIsGoneDoesNothing) {
    GameScene* scene =
        OpenMap({{1, 4, DEFULT, 50}, {4, 6, DEFULT, 50}, {7, 5, DEFULT, 50}, {3, 9, DEFULT, 50}});
    ASSERT_NE(scene, nullptr);
    Wallet(Item::Type::Rocket, 1, 0);
    scene->useItem(Item::Type::Rocket, true, false);
    ASSERT_FALSE(RocketData::IsUnused) << "three rockets in flight";
    std::vector<BlockController*> targets;
    for (const auto& w : RocketData::Instance()->pool())
        if (RocketObject* r = w.get(); r && r->gameObject()->activeSelf())
            targets.push_back(r->targetBlock.get());
    ASSERT_EQ(targets.size(), 3u);
    app->RunFrames(5);
    targets[0]->die(false);  // broken while the rocket is on its way
    const int broken = scene->totalBreakCount;
    ASSERT_TRUE(app->RunUntil([scene] { return !scene->isItemRunning(); }, 5.f));
    app->RunFrames(60);
    for (BlockController* t : targets) EXPECT_FALSE(Alive(t));
    EXPECT_EQ(scene->totalBreakCount, broken + 2) << "the rocket without a target broke nothing";
    int alive = 0;
    for (auto& w : BlockData::Pool())
        if (Alive(w.get())) ++alive;
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(User().GetItem(static_cast<int>(Item::Type::Rocket)), 0);
    EXPECT_EQ(scene->fb_itemRocketCount, 1);
    EXPECT_TRUE(RocketData::IsUnused);
    EXPECT_EQ(scene->status(), GameStatus::IDLE);
}

TEST_F(ItemsTest, TheRocketItemIsChargedEvenWithoutTargets) {
    GameScene* scene = OpenMap({{4, 5, DEFULT, 30}});
    ASSERT_NE(scene, nullptr);
    At(4, 5)->die(false);
    Wallet(Item::Type::Rocket, 2, 0);
    Use(scene, Item::Type::Rocket);
    EXPECT_EQ(User().GetItem(static_cast<int>(Item::Type::Rocket)), 1);
}

TEST_F(ItemsTest, AnItemButtonShowsTheStockOrThePriceAndUsesItsItem) {
    EXPECT_EQ(ItemButton::StockText(120, Item::Type::Ball), "99+");
    EXPECT_EQ(ItemButton::StockText(100, Item::Type::Ball), "99+");
    EXPECT_EQ(ItemButton::StockText(99, Item::Type::Ball), "99");
    EXPECT_EQ(ItemButton::StockText(0, Item::Type::Undo), "100");

    GameScene* scene = OpenMap({{2, 3, DEFULT, 30}, {4, 7, DEFULT, 30}});
    ASSERT_NE(scene, nullptr);
    ItemButton* clean = scene->uiScreen()->itemButtons[static_cast<size_t>(Item::Type::Clean)].get();
    ASSERT_NE(clean, nullptr) << "the stage screen holds the item buttons";
    Wallet(Item::Type::Clean, 1, 300);
    EXPECT_EQ(clean->text->text, "1");
    EXPECT_FALSE(clean->rubyImage->gameObject()->activeSelf());
    clean->OnEvent();
    app->RunUntil([scene] { return !scene->isItemRunning(); }, 5.f);
    EXPECT_FALSE(Alive(At(2, 3)));
    EXPECT_EQ(clean->text->text, "100") << "none left: the price";
    EXPECT_TRUE(clean->rubyImage->gameObject()->activeSelf());
    EXPECT_EQ(User().Coin(), 300);

    ItemButton* undo = scene->uiScreen()->itemButtons[static_cast<size_t>(Item::Type::Undo)].get();
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->interactable()) << "no undo in the first turn";
}
