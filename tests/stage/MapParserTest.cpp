/*
 * Feeds short literal texts to the parsers for stage maps, the ball table and the ranking table,
 * then checks the values and the log lines they leave. No stage or data file is opened. Bad input
 * ends in one of several ways: a map is refused as a whole, a single cell is left empty, a value
 * is raised to its minimum, a table stops loading at a malformed row, or a row with an impossible
 * value is left out alone. The log capture is set up before parsing so that it catches the
 * messages.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "stage/data/DataManager.h"

namespace {
// Three rows of four columns, then the hit points; "." closes each section.
const char* kMap =
    "7, 20 ,30,10,2,1.5,0,3.\n"
    "1100,0,0,1204\n"
    "0,2100,0,0\n"
    "\n"
    "1200,0,1100,0.\n"
    "0,0,0,9\n"
    "0,0,0,0\n"
    "12,0,5,0.\n";
}  // namespace

TEST(MapParser, ReadsHeaderAndBothSectionsBottomRowFirst) {
    Stage s;
    ASSERT_TRUE(DataManager::ParseMap(kMap, s, "test"));
    // The spaces around 20 in the header do not matter.
    EXPECT_EQ(s.line, 20);
    EXPECT_EQ(s.ball, 30);
    EXPECT_EQ(s.baseHp, 10);
    EXPECT_EQ(s.add, 2);
    EXPECT_FLOAT_EQ(s.add_p, 1.5f);
    EXPECT_EQ(s.lineHp, 0);
    EXPECT_EQ(s.idHp, 3);
    ASSERT_EQ(s.columns(), 4);
    // The blank line inside the block section is skipped; counted as a row, it would make four and
    // shift the top row up.
    ASSERT_EQ(s.rows(), 3);
    // The last line of a section is row 0.
    EXPECT_EQ(s.cell(0, 0)->id, 1200);
    EXPECT_EQ(s.cell(2, 0)->id, 1100);
    EXPECT_EQ(s.cell(3, 0)->id, 0);  // "0." reads as 0
    EXPECT_EQ(s.cell(1, 1)->id, 2100);
    EXPECT_EQ(s.cell(3, 2)->id, 1204);
    // Hit points use the same order as the blocks: 12 from the last line belongs to block 1200,
    // and 9 from the section's first line to block 1204 in the top row.
    EXPECT_EQ(s.cell(0, 0)->hp, 12);
    EXPECT_EQ(s.cell(2, 0)->hp, 5);
    EXPECT_EQ(s.cell(3, 2)->hp, 9);
}

TEST(MapParser, MalformedTextsAreRefusedWithALogLine) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Each text fails at a later point: nothing at all, three header fields, a letter in the
    // second field, and a good header with no block row after it.
    const Case cases[] = {
        {"", "empty"},
        {"1,2,3\n1100.\n", "short header"},
        {"1,x,30,10,2,1.5,0,0.\n1100.\n", "bad header number"},
        {"1,20,30,10,2,1.5,0,0.\n", "no rows"},
    };
    for (const Case& c : cases) {
        engine::LogCapture cap;
        Stage s;
        EXPECT_FALSE(DataManager::ParseMap(c.text, s, "bad")) << c.why;
        EXPECT_GE(cap.lines().size(), 1u) << c.why;
    }
}

TEST(MapParser, UnreadableCellsAreLeftEmptyNotFatal) {
    engine::LogCapture cap;
    Stage s;
    ASSERT_TRUE(DataManager::ParseMap("1,20,30,10,0,1,0,0.\n1100,abc,1100.\n", s, "cells"));
    // The unreadable cell keeps its column, so 1100 after it stays in column 2. The text also has
    // no hit-point section, and the map still loads.
    EXPECT_EQ(s.cell(1, 0)->id, 0);
    EXPECT_EQ(s.cell(2, 0)->id, 1100);
    EXPECT_TRUE(cap.Contains("unreadable cells"));
}

TEST(BallTable, SevenFieldsGiveNoRewardAndBadRowsStopLoading) {
    engine::LogCapture cap;
    auto balls = DataManager::ParseBallTable(
        "id,radius,sprite,pixel,cost,active,angle,reward\r\n"
        "0,0.11,ball_00,22,0,1,0,-1\r\n"
        "4,0.13,ball_04,26,300,1,0\r\n"
        "5,0.13,ball_05,26,500,1,15,3\r\n"
        "6,bad,ball_06,22,500,1,0\r\n"
        "7,0.14,ball_07,28,800,1,-20,4\r\n");
    ASSERT_EQ(balls.size(), 3u);
    // This row ends after the angle; a missing reward reads the same as a written -1.
    EXPECT_EQ(balls.at(4).rewardType, -1);
    EXPECT_EQ(balls.at(5).rewardType, 3);
    EXPECT_EQ(balls.at(5).spriteName, "ball_05");
    EXPECT_EQ(balls.count(7), 0u);  // loading stopped at the malformed row
    EXPECT_TRUE(cap.Contains("malformed"));
}

TEST(RankingTable, GrantsOfARowAreMergedByTypeAndBadRowsStopLoading) {
    engine::LogCapture cap;
    // The third row has a letter for an amount and ends the loading, so the valid fourth row is
    // not read either.
    auto bands = DataManager::ParseRankingTable(
        "index,higher,lower,type1,amount1,type2,amount2,type3,amount3\r\n"
        "4,11,20,1,300,2,1,-1,0\r\n"
        "5,21,50,1,100,1,50,2,2\r\n"
        "6,51,100,1,x,-1,0,-1,0\r\n"
        "7,101,200,1,10,-1,0,-1,0\r\n");
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].Higher, 11);
    EXPECT_EQ(bands[0].Lower, 20);
    ASSERT_EQ(bands[0].Reward_.Count(), 2);  // type -1 grants nothing
    EXPECT_EQ(bands[0].Reward_.GetAmountByType(RewardType::Ruby), 300);
    EXPECT_EQ(bands[0].Reward_.GetAmountByType(RewardType::Item_Ball), 1);
    ASSERT_EQ(bands[1].Reward_.Count(), 2);  // the repeated type adds up
    // Type 1 appears twice in this row: 100 + 50 = 150.
    EXPECT_EQ(bands[1].Reward_.GetAmountByType(RewardType::Ruby), 150);
    // The line number in the message counts data rows, without the column titles.
    EXPECT_TRUE(cap.Contains("ranking reward line 3 is malformed"));
}

TEST(MapParser, AHitPointSectionTallerThanTheBlocksSetsOnlyTheRowsThereAre) {
    // Two block rows, four hit-point rows: the hit-point section's last line is row 0 too, and
    // its two top lines lie above the grid.
    engine::LogCapture cap;
    Stage s;
    ASSERT_TRUE(
        DataManager::ParseMap("1,20,3,0,0,1,0,0.\n"
                              "1100,1100\n"
                              "1100,1100.\n"
                              "91,92\n93,94\n"
                              "5,6\n"
                              "7,8.\n",
                              s, "tall"));
    ASSERT_EQ(s.rows(), 2);
    // Matching from the bottom gives row 0 the line "7,8". Matched from the top, this cell would
    // hold 93.
    EXPECT_EQ(s.cell(0, 0)->hp, 7);
    EXPECT_EQ(s.cell(1, 1)->hp, 6);
    EXPECT_TRUE(cap.Contains("2 hit-point rows above its block rows"));
}

TEST(MapParser, OutsizedGridsAndUnplayableHeadersAreBoundedAtTheEdge) {
    engine::LogCapture cap;
    Stage s;
    // The bottom row sets the width of every row: a wide one is refused before anything is allocated.
    std::string wide = "1,20,3,0,0,1,0,0.\n1\n1\n";
    // The last row gets 101 columns, past the limit of 64, while three rows are far below the
    // other limit.
    for (int i = 0; i < 100; ++i) wide += "1,";
    wide += "1.\n";
    EXPECT_FALSE(DataManager::ParseMap(wide, s, "wide"));
    EXPECT_TRUE(cap.Contains("above the 64 x 10000 a map may have"));
    // No balls, and factors that are no numbers.
    ASSERT_TRUE(DataManager::ParseMap("1,20,-4,3,0,1.5,0,0.\n1100.\n", s, "no balls"));
    // The -4 balls are raised to 1 instead of refusing the map.
    EXPECT_EQ(s.ball, 1);
    // The usual C number readers accept "inf" and "nan", and 1e999 is too large for a double, so
    // being readable as a number is not enough here.
    for (const char* factor : {"inf", "nan", "1e999"})
        EXPECT_FALSE(DataManager::ParseMap(std::string("1,20,5,3,0,") + factor + ",0,0.\n1100.\n", s, factor))
            << factor;
}

TEST(TableRanges, BallsWithoutSizeAndImpossibleRankingBandsAreLeftOut) {
    engine::LogCapture cap;
    auto balls = DataManager::ParseBallTable(
        "id,radius,sprite,pixel,cost,active,angle,reward\r\n"
        "1,0.12,ball_01,24,-1,1,-30,-1\r\n"  // not for sale, mirrored: both meant
        "2,-0.12,ball_02,24,100,1,0,-1\r\n"
        "3,0.12,ball_03,0,100,1,0,-1\r\n"
        "4,0.12,ball_04,24,100,1,0,-1\r\n");
    // Rows 2 and 3 are dropped but row 4 still loads: a value out of range costs only its own row,
    // unlike a malformed one.
    EXPECT_EQ(balls.size(), 2u);
    EXPECT_EQ(balls.at(1).cost, -1);
    EXPECT_EQ(balls.at(1).angle, -30);
    EXPECT_TRUE(balls.count(4));
    EXPECT_TRUE(cap.Contains("line 2: radius is not above 0"));
    EXPECT_TRUE(cap.Contains("line 3: pixel is not above 0"));

    auto bands = DataManager::ParseRankingTable(
        "index,higher,lower,type1,amount1,type2,amount2,type3,amount3\r\n"
        "1,0,3,1,100,-1,0,-1,0\r\n"
        "2,10,4,1,100,-1,0,-1,0\r\n"
        "3,4,10,1,-100,-1,0,-1,0\r\n"
        "4,4,10,1,100,-1,-5,-1,0\r\n");
    // Higher is the better place, so the smaller number: 0 is no place, and 10 to 4 runs
    // backwards. The last row stays although it holds -5, because that amount belongs to type -1,
    // which grants nothing.
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].Higher, 4);
    EXPECT_TRUE(cap.Contains("line 1: Higher out of range"));
    EXPECT_TRUE(cap.Contains("line 2: Lower out of range"));
    EXPECT_TRUE(cap.Contains("line 3: an amount out of range"));
}
