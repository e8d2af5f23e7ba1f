// Scoring, compliments, stars, the paid continue and pause, in the real stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockController.h"
#include "stage/field/BlockData.h"
#include "stage/field/BlockKind.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"

namespace {
// These tests steer a live GameScene by hand, setting its status, counters and flags directly, so
// one rule can be checked without playing whole turns. Only the recall test launches balls.
class ScoringTest : public StageTest {
  protected:
    // Writes the cells as stage 1, opens it and runs frames until the scene is IDLE. An ASSERT
    // cannot be used in a function that returns a value, so a timeout is only recorded and the
    // scene is still returned; callers test it for null themselves.
    GameScene* OpenMap(const std::vector<MapCell>& cells, int balls = 10) {
        AddMap(1, StageMapText(11, cells, balls));
        GameScene* scene = Open(1);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        return scene;
    }
    // Both ends are included: Column(0, 1, 9) gives nine blocks, and a fromRow above toRow gives
    // none.
    static std::vector<MapCell> Column(int column, int fromRow, int toRow, int hp = 10) {
        std::vector<MapCell> cells;
        for (int r = fromRow; r <= toRow; ++r) cells.push_back({column, r, DEFULT, hp});
        return cells;
    }
};
}  // namespace

TEST_F(ScoringTest, ComplimentsRewardTableRowsAndRepeatTheLastEverySixBlocks) {
    GameScene* scene = OpenMap(Column(0, 1, 9));
    ASSERT_NE(scene, nullptr);
    // The shipped table: 8 -> 50, 12 -> 100, 16 -> 150, 20 -> 200 (the last row).
    std::map<int, int> earned;
    std::vector<std::pair<int, int>> events;
    scene->OnCompliment.Add([&](int index, int score) { events.push_back({index, score}); });
    // The counts go up one at a time, as in a growing turn. Only counts that change the score
    // enter the map, so comparing it with the expected one also proves that the others pay
    // nothing. After row 20 the repeats fall on 26, 32 and 38; the next, 44, lies beyond the loop.
    for (int n = 1; n <= 40; ++n) {
        int before = scene->m_complimentScore;
        scene->checkCompliment(n);
        if (scene->m_complimentScore != before) earned[n] = scene->m_complimentScore - before;
    }
    const std::map<int, int> expected{{8, 50},   {12, 100}, {16, 150}, {20, 200},
                                      {26, 200}, {32, 200}, {38, 200}};
    EXPECT_EQ(earned, expected);
    EXPECT_EQ(earned.count(25), 0u);
    ASSERT_EQ(events.size(), 7u);
    // Event 4 is the fifth one, fired at 26 blocks. The table has four rows and the last is
    // reported as 4, so rows are numbered from 1, which leaves 0 free for the whole-stage
    // announcement below.
    EXPECT_EQ(events[4], (std::pair<int, int>{4, 200}));  // the repeat names the last row
    // Every block of the stage broken in one turn is announced as compliment 0.
    events.clear();
    // The argument 1 is far below the first row at 8, so the event can come only from the break
    // count matching the stage total. It carries a score of 0.
    scene->m_breakBlockCount = BlockData::TotalCount;
    scene->checkCompliment(1);
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(ScoringTest, EachBlockScoresOnceAndATurnOfThreeBlocksScoresThirty) {
    GameScene* scene = OpenMap(Column(0, 3, 9));
    ASSERT_NE(scene, nullptr);
    std::vector<BlockController*> blocks;
    for (int r = 3; r <= 5; ++r) blocks.push_back(BlockData::Find(0, r));
    for (BlockController* b : blocks) {
        scene->addBreakScore(b);
        scene->addBreakScore(b);  // the same block again, as after an undo
    }
    EXPECT_EQ(scene->m_breakBlockCount, 3);
    EXPECT_EQ(scene->totalBreakCount, 3);
    // Ending the turn moves its points into the stage score, 3 blocks x 10 = 30, and clears the
    // turn's counter. Three blocks are short of the first compliment at 8, so no bonus is mixed
    // in.
    scene->setStatus(GameStatus::END);  // close the turn
    EXPECT_EQ(scene->m_score, 30);
    EXPECT_EQ(scene->m_breakBlockCount, 0);
    EXPECT_EQ(scene->m_complimentScore, 0);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    // This is a new turn with its counter back at 0, so a count that stays 0 shows that the record
    // of scored blocks outlives the turn.
    scene->addBreakScore(blocks[0]);
    EXPECT_EQ(scene->m_breakBlockCount, 0) << "a block never scores twice in a stage";
}

TEST_F(ScoringTest, ProgressRoundsHalvesToEvenAndStarsFollowIt) {
    GameScene* scene = OpenMap(Column(0, 1, 9));
    ASSERT_NE(scene, nullptr);
    struct Case {
        int target, score, point, stars;
    };
    // With a target of 200 each point is half a percent: 1 gives 0.5 and rounds to 0, 3 gives 1.5
    // and rounds to 2, 5 gives 2.5 and also rounds to 2. Stars use the rounded, capped value, so
    // 199 of 200 (99.5) already earns three. The second star starts between 57 and 58.
    const Case cases[] = {{100, 0, 0, 1},     {100, 57, 57, 1},   {100, 58, 58, 2}, {100, 99, 99, 2},
                          {100, 100, 100, 3}, {100, 150, 100, 3}, {200, 1, 0, 1},   {200, 3, 2, 1},
                          {200, 5, 2, 1},     {200, 199, 100, 3}};
    for (const Case& c : cases) {
        scene->m_targetScore = c.target;
        scene->m_score = c.score;
        EXPECT_EQ(scene->getTargetPoint(), c.point) << c.score << "/" << c.target;
        EXPECT_EQ(scene->getStar(), c.stars) << c.score << "/" << c.target;
    }
    // The target is still 200 from the last case, so a score of 0 would give 0 points and one star
    // if the stage type were ignored.
    for (ContentsType t : {ContentsType::Bonus, ContentsType::Line}) {
        scene->m_type = t;
        scene->m_score = 0;
        EXPECT_EQ(scene->getTargetPoint(), 100);
        EXPECT_EQ(scene->getStar(), 3);
    }
}

TEST_F(ScoringTest, ContinuesClearOneTwoThenThreeBottomRows) {
    GameScene* scene = OpenMap(Column(0, 0, 6));
    ASSERT_NE(scene, nullptr);
    int continued = 0;
    scene->OnContinued.Add([&] { ++continued; });
    // A block that was removed and one that is merely inactive both count as gone.
    auto present = [](int row) {
        BlockController* b = BlockData::Find(0, row);
        return b && b->gameObject()->activeInHierarchy();
    };
    // Each continue clears rows 0 .. min(count, 3) - 1: the 4th finds those rows already empty.
    const int lowestLeft[] = {1, 2, 3, 3};
    for (int k = 0; k < 4; ++k) {
        // Recreates a lost stage by hand before each continue, since continuePlay resets the fail
        // flag.
        scene->isFail = true;
        scene->setStatus(GameStatus::RESULT);
        scene->continuePlay();
        EXPECT_FALSE(scene->isFail);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 5.f)) << "continue " << k + 1;
        EXPECT_EQ(scene->m_continueCount, k + 1);
        EXPECT_EQ(continued, k + 1);
        // Checking up to row 6 also shows that a continue leaves the field in place: one step down
        // would empty the top row.
        for (int r = 0; r <= 6; ++r)
            EXPECT_EQ(present(r), r >= lowestLeft[k]) << "continue " << k + 1 << " row " << r;
    }
}

TEST_F(ScoringTest, PauseDoesNothingWhileIdleAndCancelsAnAim) {
    GameScene* scene = OpenMap(Column(0, 1, 9));
    ASSERT_NE(scene, nullptr);
    scene->pausePlay(true);
    EXPECT_FALSE(scene->m_isPause);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);

    // Pausing during an aim must drop back to IDLE, so that no half-made shot is left when play
    // resumes.
    scene->setStatus(GameStatus::AIM);
    scene->pausePlay(true);
    EXPECT_TRUE(scene->m_isPause);
    EXPECT_EQ(scene->status(), GameStatus::IDLE);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
    const float t = engine::Time::time();
    app->RunFrames(10);
    EXPECT_FLOAT_EQ(engine::Time::time(), t) << "scaled time stands still";

    scene->resumePlay();
    EXPECT_FALSE(scene->m_isPause);
    // Compared with the scene's own time scale rather than 1, because resuming restores the speed
    // the scene asks for.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), scene->timeScale());
}

TEST_F(ScoringTest, BreakingTheLastBlockRecallsTheVolleyASecondLater) {
    // One weak block straight above the launch point, and a long volley.
    GameScene* scene = OpenMap({{4, 3, DEFULT, 1}}, 40);
    ASSERT_NE(scene, nullptr);
    BallData* balls = scene->ballData.get();
    scene->setStatus(GameStatus::AIM);
    scene->launchBall({0.f, 1.f, 0.f});
    // A negative value means the block has not broken yet; the predicate below stores the time of
    // the first frame that sees the break.
    float brokeAt = -1.f;
    ASSERT_TRUE(app->RunUntil(
        [&] {
            if (brokeAt < 0.f && scene->totalBreakCount == 1) brokeAt = engine::Time::time();
            return brokeAt >= 0.f;
        },
        5.f));
    // Counts balls that are both active and in LAUNCH, so pooled balls that are idle or on their
    // way back are left out.
    auto flying = [&] {
        return std::count_if(balls->pool.begin(), balls->pool.end(), [](const auto& w) {
            return w->gameObject()->activeInHierarchy() && w->status() == BallController::Status::LAUNCH;
        });
    };
    // The two checks at 0.95 and 1.05 seconds bracket the one-second delay, with room for the
    // break being noticed on a frame boundary.
    app->RunUntil([&] { return engine::Time::time() >= brokeAt + 0.95f; }, 2.f);
    ASSERT_GT(flying(), 0) << "balls still out just before the recall";
    app->RunUntil([&] { return engine::Time::time() >= brokeAt + 1.05f; }, 2.f);
    EXPECT_EQ(flying(), 0);
    EXPECT_EQ(scene->status(), GameStatus::CLEAN);
    ASSERT_TRUE(RunUntilStatus(GameStatus::RESULT, 20.f));
    EXPECT_TRUE(scene->isClear());
}

TEST_F(ScoringTest, TheTutorialPointerShowsOnItsTurnAndSkipsMalformedEntries) {
    AddMap(1, StageMapText(11, Column(0, 3, 9), 10));
    // The first entry has a word where the turn number belongs. The second must still be used, so
    // one bad entry does not cost the whole table.
    content.Write("pointers/1.asset",
                  R"({"list": [{"turn": "one", "position": [0, 0]}, {"turn": 1, "position": [1.5, 2.5]}]})");
    content.Write("catalog.json", R"({"assets": [
        {"folder": "maps", "prefix": "MapToolSave/", "extension": ".txt", "type": "text", "labels": ["Map"]},
        {"address": "StagePointerTable/1.asset", "file": "pointers/1.asset", "type": "json"}]})");
    data.Write("Resources_moved/StagePointerTable/1.asset", "{}");  // the file whose presence is asked
    // Capturing starts before the stage opens, so the warning is caught whether it is logged on
    // loading or later.
    engine::LogCapture cap;
    GameScene* scene = Open(1);
    ASSERT_NE(scene, nullptr);
    engine::GameObject* pointer = engine::GameObject::Create("Pointer", nullptr, false);
    scene->pointerObject = pointer;
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    scene->renewPointer(true);
    EXPECT_TRUE(pointer->activeSelf());
    EXPECT_FLOAT_EQ(pointer->transform()->position().x, 1.5f);
    EXPECT_FLOAT_EQ(pointer->transform()->position().y, 2.5f);
    EXPECT_TRUE(cap.Contains("pointer table StagePointerTable/1.asset has a malformed entry"));
    // Aiming hides it for the rest of the stage.
    scene->setStatus(GameStatus::AIM);
    EXPECT_FALSE(pointer->activeSelf());
    // Asking again with the same argument that showed the pointer before proves that aiming has a
    // lasting effect and does not just switch the object off once.
    scene->renewPointer(true);
    EXPECT_FALSE(pointer->activeSelf());
}
