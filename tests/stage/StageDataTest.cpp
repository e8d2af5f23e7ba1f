/*
 * Checks the static stage lookups and sums: the map and type behind a stage number, the target
 * score of a built field, and the reward and continue figures. StageData and the addressable
 * manager are reached through statics, so state outlives a single test. The fixture therefore
 * resets StageData on both sides of each test and initializes the manager in between.
 */
#include <gtest/gtest.h>

#include "app/AddressableManager.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockKind.h"
#include "support/EngineFixture.h"

namespace {
// The shipped design table repeats maps 201..300 after stage 300, 8 more base hit points a
// round, at most 120.
class StageDataTest : public EngineTest {
  protected:
    void SetUp() override {
        StageData::Reset();
        AddressableManager::Instance()->Initialized();
    }
    void TearDown() override { StageData::Reset(); }
};
}  // namespace

TEST_F(StageDataTest, StagesPastTheRepeatEndCycleThroughTheRepeatRange) {
    ASSERT_EQ(StageData::RepeatStartMapFileNumber(), 200);
    ASSERT_EQ(StageData::RepeatEndMapFileNumber(), 300);
    struct Case {
        int stage, map, bonus;
    };
    // The expected bonuses fit (stage - 200) / 100 in whole numbers, times 8. Stage 400 thus still
    // plays map 300 but already has 200 / 100 = 2 rounds, 16 points, while 2000 would reach 144
    // and is held at 120.
    for (Case c : {Case{1, 1, 0}, Case{300, 300, 0}, Case{301, 201, 8}, Case{400, 300, 16},
                   Case{401, 201, 16}, Case{2000, 300, 120}}) {
        // Starts at a value no case expects, so a call that leaves the bonus unwritten fails even
        // where 0 is due.
        int bonus = -1;
        EXPECT_EQ(StageData::GetMapNumber(c.stage, &bonus), c.map) << "stage " << c.stage;
        EXPECT_EQ(bonus, c.bonus) << "stage " << c.stage;
    }
}

TEST_F(StageDataTest, StageTypeComesFromTheMapKey) {
    EXPECT_EQ(StageData::GetStageType(1), StageType::E_Normal);
    EXPECT_EQ(StageData::GetStageType(45), StageType::E_Normal);
    EXPECT_EQ(StageData::GetStageType(14), StageType::E_Bonus);
    EXPECT_EQ(StageData::GetStageType(28), StageType::E_Art);
    EXPECT_EQ(StageData::GetStageType(317), StageType::E_Art);  // repeats map 217
    EXPECT_EQ(StageData::GetStageType(0), StageType::E_None);
    EXPECT_EQ(AddressableManager::Instance()->GetMapKey(12), "MapToolSave/12_N");
    EXPECT_EQ(AddressableManager::Instance()->GetMapKey(0), "");
}

TEST_F(StageDataTest, TargetScoreOfTheWorkedExample) {
    // 30 counted blocks over 20 lines: d = floor(2.25) = 2, block score 30, 15 repeats.
    Stage s;
    s.line = 20;
    s.mapData.assign(9, std::vector<Data>(20));
    int placed = 0;
    // Fills column 0 and the first six cells of column 1, well clear of the special cells in
    // column 8. The 26 plain blocks and the 4 from MINI_FULL make the 30.
    for (int c = 0; c < 9 && placed < 26; ++c)
        for (int r = 0; r < 20 && placed < 26; ++r, ++placed) s.mapData[c][r].id = DEFULT;
    s.mapData[8][19].id = MINI_FULL;         // counts 4
    s.mapData[8][18].id = RAY_WIDTH;         // counts 0
    s.mapData[8][17].id = CHANGE_DIRECTION;  // counts 0
    EXPECT_EQ(StageData::GetTargetScore(s), 450);
}

TEST_F(StageDataTest, RewardStepsAndContinueCosts) {
    EXPECT_EQ(StageData::GetStepReward(3), 10);
    EXPECT_EQ(StageData::GetStepReward(21), 20);
    EXPECT_EQ(StageData::GetTargetStep(60), 10);
    EXPECT_EQ(StageData::GetStepReward(500), 50);
    EXPECT_EQ(StageData::GetStep(7), 2);
    EXPECT_EQ(StageData::GetStep(25), 0);
    EXPECT_EQ(StageData::GetStep(53), 3);
    // The costs fit 100 x (continues + 1) with a ceiling: 3 gives 400, and 25 would give 2600 but
    // stops at 1000.
    EXPECT_EQ(StageData::GetContinueCost(0), 100);
    EXPECT_EQ(StageData::GetContinueCost(3), 400);
    EXPECT_EQ(StageData::GetContinueCost(25), 1000);
}
