/*
 * Puts one kind of field object at a time into a small stage map and checks how balls and turns
 * change it. A map cell gives column, row, kind and hit points, and a test finds its object again
 * by column and row before anything moves. Whole turns are played where the volley or the field's
 * step down matters, while the direction changer is hit by single loose balls. After a turn,
 * blocks are looked up one row lower than the map placed them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/data/StageData.h"
#include "stage/field/Map.h"
#include "stage/objects/BallOController.h"
#include "stage/objects/BreakOController.h"
#include "stage/objects/ChangeOController.h"
#include "stage/objects/OnewayOController.h"
#include "support/FieldFixture.h"

namespace {
class FieldObjectsTest : public FieldTest {
  protected:
    /// A ball of the pool, at rest at `at`, flying with `velocity` (no volley around it).
    BallController* LooseBall(engine::Vector2 at, engine::Vector2 velocity) {
        BallData* balls = GameScene::Instance()->ballData.get();
        BallController* ball = balls->pool.front().get();
        ball->gameObject()->SetActive(true);
        ball->transform()->SetPosition({at.x, at.y, 0.f});
        ball->gameObject()->GetComponent<engine::Rigidbody2D>()->SetVelocity(velocity);
        return ball;
    }
};
}  // namespace

TEST_F(FieldObjectsTest, EveryBallThroughAWidthRayFiresItWithItsPowerAndTheRayLeavesAfterTheTurn) {
    // Ten balls straight up (4 degrees off, so they come back down beside the ray).
    GameScene* scene = OpenMap(12,
                               {{4, 3, RAY_WIDTH, 0},
                                {0, 3, DEFULT, 1000},
                                {8, 3, SET_LOCK_01, 1000},
                                {7, 3, DEFULT, 1000},
                                {4, 10, DEFULT, 5}},
                               10);
    auto* rayObject = at<BreakOController>(4, 3);
    ASSERT_NE(rayObject, nullptr);
    EXPECT_FALSE(rayObject->isBlock);
    // Five cells, but only the four blocks count; the ray is not one of them.
    EXPECT_EQ(BlockData::TotalCount, 4);
    PlayTurn(scene, 4.f);
    ASSERT_EQ(scene->status(), GameStatus::IDLE);
    // The block from row 3 is now in row 2. Ten balls through the ray take 1 hit point each: 1000
    // - 10 = 990.
    EXPECT_EQ(BlockData::Find(0, 2)->hp(), 990);
    EXPECT_EQ(BlockData::Find(7, 2)->hp(), 990);
    EXPECT_EQ(BlockData::Find(8, 2)->hp(), 1000);  // locked blocks are not in a ray's range
    EXPECT_FALSE(rayObject->gameObject()->activeSelf());
}

TEST_F(FieldObjectsTest, APickUpIsCollectedOnceByABallOrByComingDownToLineZero) {
    GameScene* scene = OpenMap(12, {{4, 4, ADD_BALL_01, 0}, {0, 1, ADD_BALL_02, 0}, {8, 9, DEFULT, 500}}, 10);
    auto* passed = at<BallOController>(4, 4);
    auto* lowest = at<BallOController>(0, 1);
    ASSERT_TRUE(passed && lowest);
    BallData* balls = scene->ballData.get();
    PlayTurn(scene, 0.f);
    ASSERT_EQ(scene->status(), GameStatus::IDLE);
    EXPECT_FALSE(passed->gameObject()->activeSelf());
    EXPECT_FALSE(lowest->gameObject()->activeSelf());  // it rolled home by itself
    EXPECT_TRUE(lowest->isTriggerEnter);
    // The pick-ups add 1 and 2 balls. Counting once per touching ball would give more than 3, as
    // ten balls fly up through the first.
    EXPECT_EQ(balls->addCount, 1 + 2);
}

TEST_F(FieldObjectsTest, ABarrierWithThreeHitPointsBouncesFiveBallsAndIsGoneOnTurnTwo) {
    GameScene* scene = OpenMap(12, {{0, 6, ONE_WAY, 3}, {8, 9, DEFULT, 500}}, 10);
    auto* bar = at<OnewayOController>(0, 6);
    ASSERT_NE(bar, nullptr);
    // The bar does not stand at its cell: mapped to column 0, row 6, it is centred across the
    // field at the height of row 2.
    EXPECT_NEAR(bar->transform()->position().x, (Map::MinPoint.x + Map::MaxPoint.x) * 0.5f, 1e-4);
    EXPECT_NEAR(bar->transform()->position().y, BlockData::GetPosition(0, 2).y, 1e-4);
    EXPECT_EQ(bar->hp(), 3);
    PlayTurn(scene, 0.f);
    ASSERT_EQ(scene->status(), GameStatus::IDLE);
    // Hit points run on below zero: five hits on 3 leave -2, so the bar still took hits after
    // reaching zero.
    EXPECT_EQ(bar->hp(), 3 - 5);
    EXPECT_FALSE(bar->gameObject()->activeSelf());  // turn 2: gone
}

TEST_F(FieldObjectsTest, ABarrierIsGoneOnTurnTwoEvenWithHitPointsLeft) {
    GameScene* scene = OpenMap(12, {{3, 4, ONE_WAY, 50}, {8, 9, DEFULT, 500}}, 1);
    auto* bar = at<OnewayOController>(3, 4);
    // The field moves without a volley, so no ball touches the bar and only the turn change can
    // hide it.
    MoveField(scene, 1);
    EXPECT_EQ(bar->hp(), 50);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

TEST_F(FieldObjectsTest, ADirectionChangerSendsBallsWithinTheAimCone) {
    OpenMap(12, {{4, 5, CHANGE_DIRECTION, 0}, {8, 9, DEFULT, 500}}, 1);
    auto* changer = at<ChangeOController>(4, 5);
    ASSERT_NE(changer, nullptr);
    // Direction() is the full width of the cone in degrees, so a ball may leave by up to half of
    // it on either side of straight up.
    const float half = static_cast<float>(StageData::Direction()) * 0.5f;
    engine::Vector2 centre = changer->transform()->position();
    int turned = 0;
    for (int i = 0; i < 12; ++i) {
        BallController* ball = LooseBall({centre.x, centre.y - 0.6f}, {0.f, 13.f});
        app->RunFrames(4);
        auto* body = ball->gameObject()->GetComponent<engine::Rigidbody2D>();
        engine::Vector2 v = body->velocity();
        EXPECT_NEAR(v.magnitude(), 13.f, 0.05f);
        // With x passed before y the angle is measured from straight up: 0 is up, positive is to
        // the right.
        float angle = std::atan2(v.x, v.y) * engine::Mathf::Rad2Deg;
        EXPECT_LE(std::fabs(angle), half + 1e-3f) << "ball " << i;
        if (std::fabs(angle) > 1.f) ++turned;
        body->SetVelocity({0.f, 0.f});
        // The next pass reuses this ball, so it is parked far outside the field and given a frame
        // there before it is shot at the changer again.
        ball->transform()->SetPosition({-20.f, -20.f, 0.f});
        app->RunFrames(1);
    }
    // The new direction varies, so up to two of the twelve balls may come out within 1 degree of
    // straight up.
    EXPECT_GE(turned, 10);
    EXPECT_TRUE(changer->isTriggerEnter);
    EXPECT_EQ(BlockData::ItemBreakCount, 1);  // counted once per turn
}
