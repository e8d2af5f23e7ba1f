#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "stage/aim/Guide.h"
#include "stage/blocks/ChainBController.h"
#include "stage/blocks/GhostBController.h"
#include "stage/blocks/KeyBController.h"
#include "stage/blocks/KeyLockBController.h"
#include "stage/blocks/LineBController.h"
#include "stage/blocks/SwapBController.h"
#include "stage/items/RocketData.h"
#include "support/FieldFixture.h"

namespace {
class SpecialBlocksTest : public FieldTest {};
}  // namespace

TEST_F(SpecialBlocksTest, ACrossBreakerBreaksItsRowAndColumnAndSetsOffASecondBreaker) {
    // Cross breaker at (4, 6); a locked lock in its row, a height breaker in its column whose
    // own column holds a block far away from the first breaker's reach.
    OpenMap(12, {{4, 6, BREAK_CROSS, 5},
                 {0, 6, DEFULT, 50},
                 {8, 6, SET_LOCK_01, 50},
                 {4, 2, BREAK_HEIGHT, 50},
                 {4, 9, DEFULT, 50},
                 {1, 2, DEFULT, 50},
                 {6, 8, DEFULT, 50}});
    BlockController* breaker = at(4, 6);
    ASSERT_TRUE(breaker && breaker->isActive);
    breaker->OnAttackedBall({}, 5);
    EXPECT_FALSE(alive(breaker));
    for (auto [c, r] : {std::pair{0, 6}, std::pair{8, 6}, std::pair{4, 2}, std::pair{4, 9}})
        EXPECT_FALSE(alive(at(c, r))) << c << "," << r;
    // The height breaker covers only its own column: (1, 2) in its row stays.
    EXPECT_TRUE(alive(at(1, 2)));
    EXPECT_TRUE(alive(at(6, 8)));
}

TEST_F(SpecialBlocksTest, AChainHeldBlockLosesItsChainFirstAndHoldsTheBlocksAbove) {
    GameScene* scene = OpenMap(12, {{2, 4, CHAIN, 20}, {2, 6, DEFULT, 9}, {5, 6, DEFULT, 9}});
    auto* chain = at<ChainBController>(2, 4);
    BlockController* above = at(2, 6);
    ASSERT_TRUE(chain && chain->isLock());
    MoveField(scene, 3);
    EXPECT_EQ(chain->position().y, 4);  // chained: stays
    EXPECT_EQ(above->position().y, 5);  // and the block above piles on it
    EXPECT_EQ(at(5, 3)->hp(), 9);       // a free column moves the whole step

    chain->OnAttackedBall({}, 7);
    EXPECT_FALSE(chain->isLock());
    EXPECT_EQ(chain->hp(), 20);  // the first hit only breaks the chain
    chain->OnAttackedBall({}, 7);
    EXPECT_EQ(chain->hp(), 13);
    MoveField(scene, 1);
    EXPECT_EQ(chain->position().y, 3);  // free now
    // Rays damage it whether chained or not.
    chain->setIsLock(true);
    EXPECT_TRUE(chain->OnAttackedRay(false, {1.f, 1.f}, 3, RangeType::WIDTH));
    EXPECT_EQ(chain->hp(), 10);
}

TEST_F(SpecialBlocksTest, AnOpeningBlockCountsDownAndOpensOnItsLine) {
    GameScene* scene = OpenMap(12, {{3, 5, OPEN_03, 12}, {6, 2, OPEN_03, 12}});
    auto* block = at<LineBController>(3, 5);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->isLock());
    EXPECT_EQ(block->countdownIndex(), 1);
    ASSERT_EQ(block->idleLockParticle.size(), 9u);
    EXPECT_TRUE(block->idleLockParticle[1]->activeSelf());
    EXPECT_FALSE(block->idleLockParticle[0]->activeSelf());
    EXPECT_FALSE(at<LineBController>(6, 2)->isLock());  // already on or below its line at set-up

    block->OnAttackedBall({}, 5);
    EXPECT_EQ(block->hp(), 12);  // locked: no damage
    MoveField(scene, 1);
    EXPECT_TRUE(block->isLock());
    EXPECT_TRUE(block->idleLockParticle[0]->activeSelf());
    MoveField(scene, 1);
    EXPECT_EQ(block->position().y, 3);
    EXPECT_FALSE(block->isLock());
    block->OnAttackedBall({}, 5);
    EXPECT_EQ(block->hp(), 7);
}

TEST_F(SpecialBlocksTest, BallsAndTheGuidePassAGhostOnItsOffLines) {
    // ODD on row 6 is a ghost (row 6 is not its lowest row); the plain block above it is what
    // a ball straight up meets.
    GameScene* scene = OpenMap(12, {{4, 6, ODD, 30}, {4, 9, DEFULT, 500}}, 1);
    auto* ghost = at<GhostBController>(4, 6);
    BlockController* roof = at(4, 9);
    ASSERT_TRUE(ghost && ghost->isLock());
    EXPECT_EQ(ghost->gameObject()->layer(), engine::LayerMask::NameToLayer("Trigger_Block"));

    scene->setStatus(GameStatus::AIM);
    scene->guide->setDirection({0.f, 1.f});
    app->Tick();
    EXPECT_EQ(scene->guide->block(), roof);
    scene->setStatus(GameStatus::IDLE);
    app->Tick();

    PlayTurn(scene, 0.f);
    EXPECT_EQ(ghost->hp(), 30);
    EXPECT_LT(roof->hp(), 500);
    // The field moved one line: the ghost is solid on its on line.
    EXPECT_EQ(ghost->position().y, 5);
    EXPECT_FALSE(ghost->isLock());
    EXPECT_EQ(ghost->gameObject()->layer(), engine::LayerMask::NameToLayer("Block"));
    EXPECT_FALSE(ghost->gameObject()->GetComponent<engine::Collider2D>()->isTrigger());
}

TEST_F(SpecialBlocksTest, AShutterAlternatesRowByRowAndIsOpenOnTheLowestRow) {
    GameScene* scene = OpenMap(12, {{1, 4, ON_OFF, 20}, {5, 4, OFF_ON, 20}});
    auto* on = at<SwapBController>(1, 4);
    auto* off = at<SwapBController>(5, 4);
    ASSERT_TRUE(on && off);
    EXPECT_FALSE(on->isLock());
    EXPECT_TRUE(off->isLock());
    off->OnAttackedBall({}, 5);
    EXPECT_EQ(off->hp(), 20);  // closed: it rattles, no damage
    EXPECT_TRUE(off->isRattling());
    std::vector<bool> onLocks, offLocks;
    for (int i = 0; i < 3; ++i) {
        MoveField(scene, 1);
        onLocks.push_back(on->isLock());
        offLocks.push_back(off->isLock());
    }
    // Rows 3, 2, 1: toggles each line, always open on row 1 (the lowest a block may stand on).
    EXPECT_EQ(onLocks, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(offLocks, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(off->isRattling());  // opening stopped the rattle
    off->OnAttackedBall({}, 5);
    EXPECT_EQ(off->hp(), 15);
}

TEST_F(SpecialBlocksTest, AKeyOpensEveryLockOfItsPairOnly) {
    OpenMap(12, {{0, 5, SET_KEY_02, 5},
                 {2, 5, SET_LOCK_02, 9},
                 {4, 7, SET_LOCK_02, 9},
                 {6, 5, SET_LOCK_01, 9},
                 {8, 8, SET_KEY_02, 9}});
    auto* first = at<KeyBController>(0, 5);
    auto* second = at<KeyBController>(8, 8);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->lockBlockList.size(), 2u);  // both locks go to the first key of their number
    EXPECT_TRUE(second->lockBlockList.empty());
    at(2, 5)->OnAttackedBall({}, 9);
    EXPECT_EQ(at(2, 5)->hp(), 9);  // locked
    first->OnAttackedBall({}, 5);
    EXPECT_FALSE(alive(first));
    EXPECT_FALSE(at(2, 5)->isLock());
    EXPECT_FALSE(at(4, 7)->isLock());
    EXPECT_TRUE(at(6, 5)->isLock());  // another pair
    at(2, 5)->OnAttackedBall({}, 4);
    EXPECT_EQ(at(2, 5)->hp(), 5);
    // Undo revives the key: its locks close again.
    first->resurrection();
    EXPECT_TRUE(at(2, 5)->isLock());
}

TEST_F(SpecialBlocksTest, ARocketLauncherFiresOneRocketPerBlockUpToThree) {
    OpenMap(12, {{4, 5, ROCKET, 5}, {1, 7, DEFULT, 50}, {7, 3, DEFULT, 50}, {2, 10, DEFULT, 5}});
    ASSERT_NE(RocketData::Instance(), nullptr);
    at(4, 5)->OnAttackedBall({}, 5);
    app->RunFrames(2);
    EXPECT_TRUE(RocketData::UsingTurn);
    EXPECT_FALSE(RocketData::IsUnused);
    EXPECT_EQ(RocketData::Instance()->pool().size(), 2u);  // the block above the field is no target
    app->RunUntil([] { return !alive(at(1, 7)) && !alive(at(7, 3)); }, 3.f);
    EXPECT_FALSE(alive(at(1, 7)));
    EXPECT_FALSE(alive(at(7, 3)));
    app->RunFrames(30);
    EXPECT_TRUE(RocketData::IsUnused);
}

TEST_F(SpecialBlocksTest, ARocketLauncherAloneFiresNothing) {
    OpenMap(12, {{4, 5, ROCKET, 5}, {2, 10, DEFULT, 5}});
    at(4, 5)->OnAttackedBall({}, 5);
    app->RunFrames(3);
    EXPECT_FALSE(RocketData::UsingTurn);
    EXPECT_TRUE(RocketData::Instance()->pool().empty());
}

TEST_F(SpecialBlocksTest, TheLastTargetEndsTheFieldInAWave) {
    GameScene* scene =
        OpenMap(12, {{1, 8, TARGET, 30}, {7, 8, TARGET, 30}, {4, 6, CHAIN, 9}, {4, 5, FIX, 9}});
    at(1, 8)->OnAttackedBall({}, 30);
    app->RunFrames(60);
    EXPECT_TRUE(alive(at(4, 6)));
    at(7, 8)->OnAttackedBall({}, 30);
    app->RunFrames(120);
    EXPECT_FALSE(alive(at(4, 6)));
    EXPECT_FALSE(alive(at(4, 5)));
    EXPECT_TRUE(scene->isClear());
}

TEST_F(SpecialBlocksTest, PoisonAndHealWorkOnTheirRange) {
    GameScene* scene = OpenMap(14, {{4, 6, POISON, 5},
                                    {3, 6, DEFULT, 30},
                                    {5, 7, DEFULT, 30},
                                    {8, 6, DEFULT, 30},
                                    {1, 9, HEAL_WIDTH, 50},
                                    {6, 9, DEFULT, 40}});
    at(4, 6)->OnAttackedBall({}, 5);
    EXPECT_EQ(at(3, 6)->buffs.size(), 1u);
    EXPECT_EQ(at(5, 7)->buffs.size(), 1u);  // the ring around it, corners included
    EXPECT_TRUE(at(8, 6)->buffs.empty());
    BlockController* hurt = at(6, 9);
    hurt->setHp(10);
    MoveField(scene, 1);
    EXPECT_EQ(at(3, 5)->hp(), 20);  // 30 x 0.67
    BlockData::Apply(GameStatus::WAIT);
    EXPECT_EQ(hurt->hp(), 20);  // healed by the healer in its row (heal value 10)
}
