/*
 * Checks how StageBuilder::Plan turns map cells into a list of blocks with kind, hit points and
 * grid position. Each test builds a tiny Stage by hand, plans it once per variant and compares the
 * entries. Plan also writes back into the Stage it is given, so a variant that must start from
 * untouched cells gets a Stage of its own.
 */
#include <gtest/gtest.h>

#include "stage/field/BlockKind.h"
#include "stage/field/StageBuilder.h"

namespace {
// Builds a field of one column and one row. A cell hp of 0 stands for the base value, so baseHp
// matters only to cells that carry no hp of their own.
Stage oneCell(int id, int hp, int baseHp, int add, float addP) {
    Stage s;
    s.line = 1;
    s.baseHp = baseHp;
    s.add = add;
    s.add_p = addP;
    s.mapData.assign(1, std::vector<Data>(1, Data{id, hp}));
    return s;
}
}  // namespace

TEST(StageBuilder, HitPointsFollowTheFormulaAndRounding) {
    struct Case {
        int id, hp, baseHp, add;
        float addP;
        int expected;
    };
    const Case cases[] = {
        {1100, 0, 10, 2, 1.5f, 17},    // 1.5 x 10 + 2
        {2100, 0, 10, 2, 1.5f, 34},    // doubled kind 1100
        {1100, 4, 10, 0, 0.1f, 1},     // 0.4 -> never below 1
        {1100, 5, 10, 0, 0.5f, 3},     // 2.5 -> halves up
        {1100, 249, 10, 0, 0.01f, 2},  // 2.49 -> 2
    };
    // Kind 2100 comes out as 1100 with twice the points: (1.5 x 10 + 2) x 2 = 34, so the doubling
    // also covers the added 2.
    for (const Case& c : cases) {
        Stage s = oneCell(c.id, c.hp, c.baseHp, c.add, c.addP);
        auto plan = StageBuilder::Plan(s, ContentsType::Normal, {});
        ASSERT_EQ(plan.size(), 1u);
        EXPECT_EQ(plan[0].hp, c.expected) << "id " << c.id << " hp " << c.hp;
        EXPECT_EQ(plan[0].id, c.id > 2000 ? c.id - 1000 : c.id);
    }
}

TEST(StageBuilder, LineAndKindTablesScaleByRowAndKind) {
    Stage s = oneCell(1200, 10, 0, 0, 1.f);
    // The outer index of mapData is the column, so this push adds a row to column 0.
    s.mapData[0].push_back({1200, 10});  // row 1
    s.lineHp = 1;
    s.idHp = 1;
    LineHp table{{1.f, 2.f}, {0, 5}};
    StageBuilder::Inputs in;
    in.lineTable = &table;
    // Gives 0.5 only when both the stage's idHp and the block's kind arrive as set. Any mix-up
    // yields 1 and row 0 would come out at 10 instead of 5.
    in.kindFactor = [](int idHp, int id) { return idHp == 1 && id == 1200 ? 0.5f : 1.f; };
    auto plan = StageBuilder::Plan(s, ContentsType::Normal, in);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].hp, 5);   // (10 + 0) x 1 x 0.5
    EXPECT_EQ(plan[1].hp, 15);  // (10 + 5) x 2 x 0.5
}

TEST(StageBuilder, RubyTurnsPlainOnLaterTriesAndZeroHpTakesBase) {
    Stage first = oneCell(RUBY, 0, 8, 0, 1.f);
    auto plan = StageBuilder::Plan(first, ContentsType::Normal, {});
    EXPECT_EQ(plan[0].id, RUBY);
    EXPECT_EQ(first.cell(0, 0)->hp, 8);  // the cell keeps the base value

    // A fresh Stage is needed because the first plan has already filled in the hp of its cell.
    Stage later = oneCell(RUBY, 0, 8, 0, 1.f);
    StageBuilder::Inputs in;
    in.tryCount = 1;
    plan = StageBuilder::Plan(later, ContentsType::Normal, in);
    EXPECT_EQ(plan[0].id, DEFULT);
    EXPECT_EQ(later.cell(0, 0)->id, DEFULT);  // rewritten for the target count too
}

TEST(StageBuilder, BonusCellsBecomeQuartersOnTheFineGrid) {
    Stage s;
    s.line = 1;
    s.baseHp = 3;
    s.add_p = 1.f;
    // Map cell (1, 2) holds MINI_T; cell (0, 0) a plain block.
    s.mapData.assign(2, std::vector<Data>(3));
    s.mapData[1][2] = {MINI_T, 0};
    s.mapData[0][0] = {DEFULT, 0};
    // Two filled cells give three blocks, since MINI_T splits in two and empty cells add nothing.
    // For column 1, row 2 the fine row is 2 x 2 + 1 = 5 and the fine columns are 3 and 2. Each
    // quarter gets the full base of 3, not a share of it.
    auto plan = StageBuilder::Plan(s, ContentsType::Bonus, {});
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].id, DEFULT);
    EXPECT_EQ(plan[0].x, 0);
    EXPECT_EQ(plan[0].y, 1);  // (2c, 2r + 1)
    EXPECT_EQ(plan[1].id, MINI_FULL);
    EXPECT_EQ(plan[1].x, 3);  // right-top (2c + 1, 2r + 1)
    EXPECT_EQ(plan[1].y, 5);
    EXPECT_EQ(plan[2].x, 2);  // left-top (2c, 2r + 1)
    EXPECT_EQ(plan[2].y, 5);
    EXPECT_EQ(plan[2].hp, 3);
}
