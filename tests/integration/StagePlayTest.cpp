// Whole stages played headless: the player aims at the lowest block each turn until the stage
// ends, cleared on an easy map, failed on a crowded one.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "profile/UserManager.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockController.h"
#include "stage/field/BlockData.h"
#include "stage/field/BlockKind.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"

using engine::Vector2;

namespace {
// Plays complete stages turn by turn with a simple aiming rule. Play waits for the scene to become
// idle, switches it to aiming, launches at the lowest block and repeats until the result state. It
// calls the scene directly instead of using touch input. The tests supply a map, let Play run and
// then check the turns, score, stars and outcome left on the scene.
class StagePlayTest : public StageTest {
  protected:
    /// Direction from the launch point to the lowest block in play, kept at least 10 degrees
    /// above the horizontal.
    static engine::Vector3 AimAtLowestBlock(GameScene* scene) {
        BallData* balls = scene->ballData.get();
        Vector2 from = balls->setupPoint();
        // A launch point of exactly zero counts as not set yet, so the start position of the
        // current package is used.
        if (from.sqrMagnitude() == 0.f) from = BallData::GetPosition(BallData::CurrentPackage().pixel);
        BlockController* lowest = nullptr;
        for (auto& w : BlockData::Pool()) {
            BlockController* b = w.get();
            // The pool also holds entries that are empty, inactive or not blocks; aiming at one of
            // them would waste the turn.
            if (!b || !b->isBlock || !b->isActive || !b->gameObject()->activeInHierarchy()) continue;
            if (!lowest || b->position().y < lowest->position().y) lowest = b;
        }
        // With no block left the shot goes straight up.
        Vector2 d = lowest ? Vector2(lowest->transform()->position()) - from : Vector2{0.f, 1.f};
        d = d.normalized();
        const float minUp = std::sin(10.f * engine::Mathf::Deg2Rad);
        // sin 10° is about 0.174. A direction of (0.995, 0.1) is too flat and becomes about
        // (0.985, 0.174), keeping its side and its unit length.
        if (d.y < minUp)
            d = Vector2{d.x < 0.f ? -std::cos(10.f * engine::Mathf::Deg2Rad)
                                  : std::cos(10.f * engine::Mathf::Deg2Rad),
                        minUp};
        return {d.x, d.y, 0.f};
    }

    /// Plays turns until RESULT; returns the turns launched, or -1 when the stage never ended.
    int Play(GameScene* scene, int maxTurns) {
        int launched = 0;
        // The bound is inclusive so that a result reached by the last allowed turn is still seen
        // on one more pass.
        while (launched <= maxTurns) {
            bool settled = app->RunUntil(
                [scene] {
                    return scene->status() == GameStatus::IDLE || scene->status() == GameStatus::RESULT;
                },
                120.f);
            if (!settled) return -1;
            if (scene->status() == GameStatus::RESULT) return launched;
            scene->setStatus(GameStatus::AIM);
            scene->launchBall(AimAtLowestBlock(scene));
            EXPECT_EQ(scene->status(), GameStatus::LAUNCH);
            ++launched;
        }
        return -1;
    }
};
}  // namespace

TEST_F(StagePlayTest, AnEasyStageIsClearedWithScoreAndStars) {
    AddMap(1, StageMapText(11, {{1, 5, DEFULT, 3}, {4, 6, DEFULT, 5}, {7, 5, DEFULT, 3}, {4, 8, DEFULT, 4}},
                           20));
    GameScene* scene = Open(1);
    ASSERT_NE(scene, nullptr);
    // Read before the stage becomes idle, since the try is counted on the way there.
    const int tries = UserManager::Instance()->TryCount();
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    EXPECT_EQ(UserManager::Instance()->TryCount(), tries + 1) << "entering the player's stage counts a try";
    const int turns = Play(scene, 30);
    ASSERT_GT(turns, 0) << "the stage did not end";
    EXPECT_EQ(scene->status(), GameStatus::RESULT);
    EXPECT_TRUE(scene->isClear());
    EXPECT_FALSE(scene->isFail);
    EXPECT_EQ(scene->totalBreakCount, 4);
    // Four blocks at ten points each give at least 40.
    EXPECT_GE(scene->m_score, 40);
    EXPECT_EQ(scene->getTargetPoint(), 100) << "every block broken reaches the target";
    EXPECT_EQ(scene->getStar(), 3);
}

TEST_F(StagePlayTest, ACrowdedStageFailsWhenTheFieldCrossesTheBottom) {
    // Rows 2 to 9 across nine columns make 72 blocks of 500 hit points, far more than two turns
    // can clear.
    std::vector<MapCell> cells;
    for (int row = 2; row <= 9; ++row)
        for (int column = 0; column < 9; ++column) cells.push_back({column, row, DEFULT, 500});
    AddMap(1, StageMapText(11, cells, 10));
    GameScene* scene = Open(1);
    ASSERT_NE(scene, nullptr);
    const int turns = Play(scene, 10);
    ASSERT_GT(turns, 0) << "the stage did not end";
    EXPECT_EQ(scene->status(), GameStatus::RESULT);
    EXPECT_TRUE(scene->isFail);
    EXPECT_FALSE(scene->isClear());
    EXPECT_EQ(turns, 2) << "the lowest row reaches row 0 on the second turn and crosses on the next move";
    // The scene's turn counter stands one ahead of the two launches.
    EXPECT_EQ(scene->turn(), 3);
    // A failed stage still reports one star here, so the star count alone does not tell a clear
    // from a failure.
    EXPECT_EQ(scene->getStar(), 1);
    EXPECT_EQ(scene->m_score, scene->totalBreakCount * 10);
}
