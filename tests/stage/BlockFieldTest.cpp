/*
 * Drives the block field of a stage through a running scene, a real map load and real frames.
 * OpenMap starts a stage from a list of column, row, kind and hit points, and at() then finds a
 * block by its grid cell. MoveField brings the field down and runs the consequences, such as
 * piling, poison or a failed stage. The totals and the strongest hit points live in static
 * BlockData, so a map must be open before they mean anything. The last tests cover how a stage
 * ends, with an empty field or a map that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/StageRun.h"
#include "stage/blocks/BlockController.h"
#include "stage/effects/SpriteText.h"
#include "stage/field/BlockData.h"
#include "support/FieldFixture.h"

namespace {
// Gives these tests their own suite name; the scene helpers such as OpenMap and MoveField are
// inherited from FieldTest.
class BlockFieldTest : public FieldTest {};
}  // namespace

TEST_F(BlockFieldTest, BlocksArePlacedOnTheGridWithTheirHitPoints) {
    GameScene* scene = OpenMap(12, {{0, 5, DEFULT, 7}, {4, 6, TRIANGLE_TOP_LEFT, 0}, {8, 11, DEFULT, 3}});
    BlockController* a = at(0, 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->hp(), 7);
    EXPECT_TRUE(a->isActive);
    engine::Vector2 p = a->transform()->position();
    EXPECT_NEAR(p.x, -0.312f + 0.39f, 1e-4);
    // Rows are 0.78 apart, so row 5 puts the block at y 3.9, while column 0 puts it at x 0.078.
    EXPECT_NEAR(p.y, -0.39f + 0.39f + 0.78f * 5, 1e-4);
    ASSERT_NE(at(4, 6), nullptr);
    EXPECT_EQ(at(4, 6)->hp(), 10);  // 0 takes the base
    // Row 11 is above the visible field: hidden and out of play.
    ASSERT_NE(at(8, 11), nullptr);
    EXPECT_FALSE(at(8, 11)->isActive);
    // The block hidden on row 11 counts in the total as well.
    EXPECT_EQ(BlockData::TotalCount, 3);
    EXPECT_EQ(scene->m_remainLine, 2);  // MaxHeight 12 - 10
}

TEST_F(BlockFieldTest, EveryBreakableKindShowsItsHitPoints) {
    // A fixed block takes damage like any other, so it shows its number too (under its steel rim).
    OpenMap(12,
            {{0, 2, FIX, 12}, {1, 2, TARGET, 7}, {2, 2, DEFULT, 105}, {3, 2, CIRCLE, 0}, {5, 11, FIX, 5}});
    struct Case {
        int column;
        int digits;
    };
    // Column 3 was given 0 hit points, so its two digits come from the base of 10.
    for (Case c : {Case{0, 2}, Case{1, 1}, Case{2, 3}, Case{3, 2}}) {
        BlockController* b = at(c.column, 2);
        ASSERT_NE(b, nullptr) << "column " << c.column;
        SpriteText* text = b->gameObject()->GetComponentInChildren<SpriteText>();
        ASSERT_NE(text, nullptr) << "column " << c.column;
        EXPECT_EQ(text->shownDigits(), c.digits) << "column " << c.column << ", hp " << b->hp();
    }
    BlockController* fixed = at(0, 2);
    // Going from 12 to 7 loses a digit, which shows that the text follows damage and is not just
    // set when the block is placed.
    fixed->OnAttackedBall({}, 5);
    EXPECT_EQ(fixed->gameObject()->GetComponentInChildren<SpriteText>()->shownDigits(), 1);  // 7 left

    // The rim hides with the block above the visible field.
    auto rim = [](BlockController* b) {
        // Returns null when there is no "Frame" child, so the assertion below stops the test
        // before the rims are dereferenced.
        engine::Transform* f = b->transform()->Find("Frame");
        return f ? f->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    ASSERT_TRUE(rim(fixed) && rim(at(5, 11)));
    EXPECT_TRUE(rim(fixed)->enabled());
    EXPECT_FALSE(at(5, 11)->isActive);
    EXPECT_FALSE(rim(at(5, 11))->enabled());
}

TEST_F(BlockFieldTest, PictureIndexFollowsTheRatioToTheStrongestBlock) {
    OpenMap(12, {{0, 6, DEFULT, 50}, {1, 6, DEFULT, 4}});
    ASSERT_EQ(BlockData::maxHp(), 50);
    struct Case {
        int hp, index;
    };
    // With 50 as the strongest, 30 is a ratio of 0.6 and gives 3, while 29 at 0.58 gives 2.
    // Picture 7 needs exactly the maximum: both 49 and 51 give 6.
    for (Case c : {Case{50, 7}, Case{49, 6}, Case{45, 5}, Case{4, 0}, Case{51, 6}, Case{29, 2}, Case{30, 3},
                   Case{17, 1}})
        EXPECT_EQ(BlockData::GetSpriteIndex(c.hp), c.index) << "hp " << c.hp;
}

TEST_F(BlockFieldTest, FieldMovesDownByTheStepAndPilesOnAFixedBlock) {
    // Column 0: a fixed block at row 2 and blocks at rows 5 and 6 above it; column 5 is free.
    GameScene* scene = OpenMap(12, {{0, 2, FIX, 5}, {0, 5, DEFULT, 5}, {0, 6, DEFULT, 5}, {5, 8, DEFULT, 5}});
    // The pointers are taken before the move because at() searches by grid cell, and these blocks
    // are about to leave theirs.
    BlockController* low = at(0, 5);
    BlockController* high = at(0, 6);
    BlockController* free = at(5, 8);
    MoveField(scene, 3);
    EXPECT_EQ(free->position().y, 5);  // moved the full step
    EXPECT_EQ(low->position().y, 3);   // stopped on the fixed block
    EXPECT_EQ(high->position().y, 4);  // and the one above piles on it
    EXPECT_EQ(at(0, 2)->id, FIX);
    // A pile that rests on the fixed block stays put on later moves too, while the free column
    // goes on down.
    MoveField(scene, 1);
    EXPECT_EQ(low->position().y, 3);
    EXPECT_EQ(free->position().y, 4);
}

TEST_F(BlockFieldTest, DownValueAboveAFixedBlockFollowsTheFreeRows) {
    OpenMap(12, {{0, 2, FIX, 5}, {0, 5, DEFULT, 5}, {1, 2, FIX, 5}, {1, 3, DEFULT, 5}});
    BlockController* five = at(0, 5);
    five->settingDownValue(1);
    EXPECT_EQ(five->downValue, 1);
    // Only rows 3 and 4 are free between the fixed block on row 2 and this one on row 5, so a step
    // of 3 is cut to 2.
    five->settingDownValue(3);
    EXPECT_EQ(five->downValue, 2);
    // Row 3 lies directly on the fixed block, which leaves no free row and a down value of 0.
    BlockController* onTop = at(1, 3);
    onTop->settingDownValue(3);
    EXPECT_EQ(onTop->downValue, 0);
}

TEST_F(BlockFieldTest, ALineMoveTakesTwelveStepsAndAPause) {
    GameScene* scene = OpenMap(12, {{3, 8, DEFULT, 9}});
    BlockController* b = at(3, 8);
    // Both clocks are global and already running, so only differences count. The steps have a
    // lower bound, 3 lines x 12 = 36, while the elapsed time also takes in the pauses.
    int64_t startSteps = engine::Time::fixedStepCount();
    float startTime = engine::Time::time();
    MoveField(scene, 3);
    EXPECT_EQ(b->position().y, 5);
    // 3 x (12 steps of 0.02 s + 0.1667 s) = 1.22 s, seen to the nearest frame.
    EXPECT_GE(engine::Time::fixedStepCount() - startSteps, 36);
    EXPECT_NEAR(engine::Time::time() - startTime, 1.22f, 0.05f);
}

TEST_F(BlockFieldTest, CrossingTheBottomRowFailsTheStage) {
    GameScene* scene = OpenMap(12, {{2, 1, DEFULT, 9}, {6, 2, DEFULT, 9}});
    // A block on row 2 moving one line does not fail.
    at(2, 1)->gameObject()->SetActive(false);
    // With the row 1 block switched off, the only block in play goes from row 2 to row 1. Left
    // active, the other one would cross the bottom in this same move and fail the stage too early.
    MoveField(scene, 1);
    EXPECT_FALSE(scene->isFail);
    EXPECT_EQ(BlockData::Find(6, 1)->hp(), 9);
    // From row 1 it does.
    MoveField(scene, 1);
    EXPECT_TRUE(scene->isFail);
}

TEST_F(BlockFieldTest, PoisonTakesAThirdEachTurnAndHealStopsAtTheStartValue) {
    GameScene* scene = OpenMap(14, {{1, 9, DEFULT, 10}, {5, 9, DEFULT, 20}});
    BlockController* poisoned = at(1, 9);
    // The poison lasts three turns, so the fourth move leaves the hit points alone. Each loss is a
    // third of what is left, rounded to the nearest: 10 loses 3, 7 loses 2 and 5 loses 2.
    poisoned->addBuff(BuffType::POISON, 3);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        MoveField(scene, 1);
        seen.push_back(poisoned->hp());
    }
    EXPECT_EQ(seen, (std::vector<int>{7, 5, 3, 3}));
    EXPECT_TRUE(poisoned->buffs.empty());

    // This block started on row 9 and has come down one row in each of the four moves, so it is
    // now found on row 5.
    BlockController* healed = BlockData::Find(5, 5);
    ASSERT_NE(healed, nullptr);
    healed->setHp(5);
    // heal() marks the block, and Apply with WAIT pays the mark out. The first adds 10 to 5; the
    // second would reach 25 but stops at the starting 20.
    healed->heal();
    BlockData::Apply(GameStatus::WAIT);
    EXPECT_EQ(healed->hp(), 15);
    healed->heal();
    BlockData::Apply(GameStatus::WAIT);
    EXPECT_EQ(healed->hp(), 20);
    BlockData::Apply(GameStatus::WAIT);  // no mark, no heal
    EXPECT_EQ(healed->hp(), 20);
}

TEST_F(BlockFieldTest, KillWaveStartsOnlyWhenTheLastTargetBreaks) {
    GameScene* scene =
        OpenMap(12, {{1, 8, TARGET, 30}, {7, 8, TARGET, 30}, {4, 6, DEFULT, 9}, {4, 5, DEFULT, 9}});
    at(1, 8)->die(true);
    // The same wait as after the second target, so a wave started by the first one would have had
    // time to reach the block.
    app->RunFrames(120);
    EXPECT_TRUE(at(4, 6)->gameObject()->activeSelf());
    at(7, 8)->die(true);
    app->RunFrames(120);
    EXPECT_FALSE(at(4, 6)->gameObject()->activeSelf());
    EXPECT_FALSE(at(4, 5)->gameObject()->activeSelf());
    EXPECT_TRUE(scene->isClear());
}

TEST_F(BlockFieldTest, AFieldClearAtIdleEndsInTheResultOneSecondLater) {
    // A map without blocks has nothing left to break as soon as it opens.
    AddMap(1, StageMapText(12, {}, 10));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::WAIT));
    float waitAt = engine::Time::time();
    ASSERT_TRUE(RunUntilStatus(GameStatus::RESULT));
    EXPECT_NEAR(engine::Time::time() - waitAt, 1.f, 0.05f);
    EXPECT_EQ(scene->m_turn, 1);  // no turn was played
}

TEST_F(BlockFieldTest, AMissingOrBrokenMapIsLoggedAndNeverCountsAsACleared) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "broken");
        // A new capture for each round keeps the messages of the broken map from satisfying the
        // checks for the missing one.
        engine::LogCapture cap;
        if (!missing) AddMap(1, "this is not a map\n1100,,x.\n");
        GameScene* scene = Open(missing ? 0 : 1);  // no map has the number 0
        ASSERT_TRUE(RunUntilStatus(GameStatus::RESULT));
        EXPECT_TRUE(cap.Contains(missing ? "no map" : "header"));
        EXPECT_TRUE(cap.Contains("cannot be played"));
        EXPECT_EQ(BlockData::TotalCount, 0);
        // A good map without blocks also runs to RESULT with nothing on the field, so this flag
        // has to tell the two endings apart.
        EXPECT_TRUE(scene->isMapMissing());
        EXPECT_FALSE(scene->isClear());
        StageRun run = StageRun::Of(*scene);
        EXPECT_TRUE(run.broken);
        EXPECT_FALSE(run.clear);
        EXPECT_EQ(run.stars, 0);
        EXPECT_STREQ(run.result(), "broken");
    }
}
