#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "stage/BallController.h"
#include "stage/BallData.h"
#include "stage/BlockData.h"
#include "support/StageFixture.h"

namespace {
class VolleyTest : public StageTest {
protected:
    void Fire(GameScene* scene, float degrees) {
        scene->setStatus(GameStatus::AIM);
        float r = degrees * engine::Mathf::Deg2Rad;
        scene->launchBall({std::sin(r), std::cos(r), 0.f});
    }
};
}  // namespace

TEST_F(VolleyTest, AVolleyFliesAndComesBackToTheNextTurn) {
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    BallData* balls = scene->ballData.get();
    ASSERT_NE(balls, nullptr);
    EXPECT_EQ(balls->pool.size(), 100u);
    EXPECT_EQ(balls->totalPower, scene->m_stageData.ball);
    Fire(scene, 20.f);
    EXPECT_EQ(scene->status(), GameStatus::LAUNCH);
    ASSERT_TRUE(RunUntilStatus(GameStatus::CLEAN, 20.f));
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 60.f)) << "status " << static_cast<int>(scene->status());
    EXPECT_EQ(scene->turn(), 2);
    EXPECT_GT(scene->m_score, 0);
    EXPECT_GT(balls->setupPoint().sqrMagnitude(), 0.f);
}
