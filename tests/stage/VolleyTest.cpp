/*
 * Plays volleys on a headless stage and checks them from launch to the next turn: how many balls
 * there are, how power is spread over the pool, when balls leave, where they come home and how a
 * recall gathers them. A test opens a stage, waits for IDLE, often overrides the ball count or
 * launch point, and then fires. The scene moves through LAUNCH and CLEAN back to IDLE, while
 * BallData holds the pool, the counts and the setup point that both sides share. A setup point of
 * zero means that no ball has fixed the next launch point yet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/effects/SpriteText.h"
#include "stage/field/BlockData.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"

namespace {
class VolleyTest : public StageTest {
  protected:
    // Angles run clockwise from straight up, hence sine for x and cosine for y: 0 gives (0, 1) and
    // 90 gives (1, 0). The scene is put into AIM first because the launch starts from there.
    void Fire(GameScene* scene, float degrees) {
        scene->setStatus(GameStatus::AIM);
        float r = degrees * engine::Mathf::Deg2Rad;
        scene->launchBall({std::sin(r), std::cos(r), 0.f});
    }
    // The returned pointer is borrowed from the scene and is good only while that scene lives. The
    // wait is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value, so callers test the result for null themselves.
    BallData* OpenIdle(int stage = 1) {
        GameScene* scene = Open(stage);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        return scene ? scene->ballData.get() : nullptr;
    }
    // Looks at active balls only, since pool entries beyond the volley's size are inactive and
    // their status would distort the count.
    static int Count(BallData* balls, BallController::Status s) {
        return static_cast<int>(std::count_if(balls->pool.begin(), balls->pool.end(), [s](const auto& w) {
            return w && w->gameObject()->activeInHierarchy() && w->status() == s;
        }));
    }
    static int ActiveCount(BallData* balls) {
        return static_cast<int>(std::count_if(balls->pool.begin(), balls->pool.end(), [](const auto& w) {
            return w && w->gameObject()->activeInHierarchy();
        }));
    }
    static float LaunchLine() { return BallData::GetPosition(BallData::CurrentPackage().pixel).y; }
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
    // CLEAN is awaited separately so that the test sees the volley pass through it and not just
    // end up at IDLE.
    ASSERT_TRUE(RunUntilStatus(GameStatus::CLEAN, 20.f));
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 60.f)) << "status " << static_cast<int>(scene->status());
    EXPECT_EQ(scene->turn(), 2);
    EXPECT_GT(scene->m_score, 0);
    // A nonzero point shows that a returning ball has fixed where the next volley starts.
    EXPECT_GT(balls->setupPoint().sqrMagnitude(), 0.f);
}

TEST_F(VolleyTest, VolleySizeFollowsLinesSkippedStackAndBallItemRoundingHalvesToEven) {
    BallData* balls = OpenIdle();
    ASSERT_NE(balls, nullptr);
    struct Case {
        int stageBalls, extra, lines;
        float stack;
        bool item;
        int expected;
    };
    // The results fit (stage balls + extra) x factor, where one line gives 1 and more lines give 1
    // + 0.8 x lines: (15 + 5) x 3.4 = 68. Lines of -1 count like five, 10 x 5 = 50. The item turns
    // a factor f into 3f + 0.5, so 20 x (3 x 2.6 + 0.5) = 166. With 0 lines the stack is the
    // factor, and 2.5 becomes 2 while 3.5 becomes 4.
    const Case cases[] = {
        {20, 0, 1, 1.f, false, 20}, {20, 0, 2, 1.f, false, 52}, {20, 0, 1, 1.f, true, 70},
        {15, 5, 3, 1.f, false, 68}, {20, 0, 2, 1.f, true, 166}, {10, 0, -1, 1.f, false, 50},
        {1, 0, 0, 2.5f, false, 2},  {1, 0, 0, 3.5f, false, 4},  {0, 0, 1, 1.f, false, 0},
    };
    const engine::Vector2 p = BallData::GetPosition(BallData::CurrentPackage().pixel);
    for (const Case& c : cases) {
        balls->baseCount = c.stageBalls;
        balls->addCount = c.extra;
        // Set for each case, off as well as on, because all cases share one BallData.
        balls->setUseItem(c.item);
        balls->use(p, c.lines, c.stack);
        EXPECT_EQ(balls->totalPower, c.expected) << c.stageBalls << "+" << c.extra << " x" << c.lines;
        EXPECT_EQ(balls->waitCount(), c.expected);
    }
}

TEST_F(VolleyTest, CountsAbove100AreCarriedAsPowerByTheFirstBalls) {
    BallData* balls = OpenIdle();
    ASSERT_NE(balls, nullptr);
    struct Case {
        int count, active, highPower, highCount, lowPower;
    };
    // The pool stops at 100 balls, so the count is divided among them and the remainder goes to
    // the first ones. For 250 that is 2 each with 50 left over: 50 balls of 3 and 50 of 2, again
    // 250 in total.
    const Case cases[] = {{100, 100, 1, 100, 1},
                          {101, 100, 2, 1, 1},
                          {250, 100, 3, 50, 2},
                          {37, 37, 1, 37, 1},
                          {0, 0, 1, 0, 1}};
    const engine::Vector2 p = BallData::GetPosition(BallData::CurrentPackage().pixel);
    for (const Case& c : cases) {
        balls->baseCount = c.count;
        balls->addCount = 0;
        // One line and a stack of 1 keep the factor at 1, so the total equals the base count of
        // the case.
        balls->use(p, 1, 1.f);
        EXPECT_EQ(ActiveCount(balls), c.active) << c.count;
        int sum = 0;
        for (int i = 0; i < c.active; ++i) {
            BallController* b = balls->pool[static_cast<size_t>(i)].get();
            EXPECT_EQ(b->power(), i < c.highCount ? c.highPower : c.lowPower) << c.count << " ball " << i;
            sum += b->power();
        }
        EXPECT_EQ(sum, c.count);
        // The gathered balls lie on top of each other: only ball 0 draws.
        for (size_t i = 0; i < balls->pool.size(); ++i)
            EXPECT_EQ(balls->pool[i]
                          ->spriteTransform()
                          ->gameObject()
                          ->GetComponent<engine::SpriteRenderer>()
                          ->enabled(),
                      i == 0);
    }
}

namespace {
// Frames of 1/240 s resolve a launch interval that is shorter than a 60 Hz frame.
class FineFrameVolleyTest : public VolleyTest {
  protected:
    // The first engine is destroyed before the second is built. Assigning alone would construct
    // the new one while the old still lives, and both would share the static clock and scene
    // state.
    FineFrameVolleyTest() {
        app.reset();
        app = std::make_unique<engine::Application>(
            std::make_unique<engine::HeadlessBackend>(engine::Vector2Int{720, 1280}, 1.0 / 240.0));
    }
};
}  // namespace

// Launches are paced by scaled time, so at speed 2 the real gap shrinks to 1/120 s, which is two
// of these frames. With 1/60 s frames, two balls would leave in the same frame and show no gap.
TEST_F(FineFrameVolleyTest, BallsLeaveOnePer60thOfScaledTimeAtAnyPlaySpeed) {
    for (float speed : {1.f, 2.f}) {
        BallData* balls = OpenIdle();
        ASSERT_NE(balls, nullptr);
        GameScene* scene = GameScene::Instance();
        balls->baseCount = 12;
        scene->changeStatus();  // regather the volley with the new count
        app->RunFrames(2);
        scene->setTimeScale(speed);
        std::vector<double> scaled, real;
        Fire(scene, 10.f);
        size_t seen = 0;
        // Twelve balls need eleven gaps, 44 frames at speed 1 and 22 at speed 2, so 240 frames are
        // ample and merely bound the loop if a ball never leaves.
        for (int frame = 0; frame < 240 && seen < 12; ++frame) {
            // Times are taken before the tick, so a ball that already left during the launch call
            // gets its own stamp. The inner loop goes on through the pool in order, in case
            // several balls left in one frame.
            for (; seen < 12 && balls->pool[seen]->status() != BallController::Status::IDLE; ++seen) {
                scaled.push_back(engine::Time::timeAsDouble());
                real.push_back(engine::Time::realtimeAsDouble());
            }
            app->Tick();
        }
        ASSERT_EQ(scaled.size(), 12u) << "speed " << speed;
        for (size_t i = 1; i < scaled.size(); ++i) {
            EXPECT_NEAR(scaled[i] - scaled[i - 1], 1.0 / 60.0, 1e-4) << "speed " << speed << " ball " << i;
            EXPECT_NEAR(real[i] - real[i - 1], 1.0 / 60.0 / speed, 1e-4)
                << "speed " << speed << " ball " << i;
        }
    }
}

TEST_F(VolleyTest, TheFirstBallBackFixesTheNextLaunchPointInsideTheRange) {
    BallData* balls = OpenIdle();
    ASSERT_NE(balls, nullptr);
    GameScene* scene = GameScene::Instance();
    Fire(scene, 20.f);
    const int pixel = BallData::CurrentPackage().pixel;
    // The ball's size narrows the range on both sides by 0.01 units per pixel.
    const float lo = BallData::SetupMinX() + pixel * 0.01f, hi = BallData::SetupMaxX() - pixel * 0.01f;
    struct Case {
        float x, expected;
    };
    for (const Case& c : {Case{-1.f, lo}, Case{10.f, hi}, Case{2.f, 2.f}}) {
        // Zero clears the fixed point, so the next call counts as the first ball back. Otherwise
        // the second and third case would keep the point of the first.
        balls->setSetupPoint({0.f, 0.f});
        scene->setBallPoint({c.x, 3.f});
        EXPECT_EQ(scene->status(), GameStatus::CLEAN);
        EXPECT_NEAR(balls->setupPoint().x, c.expected, 1e-5) << c.x;
        // The arriving ball's height of 3 is dropped; only its x carries over to the next launch.
        EXPECT_NEAR(balls->setupPoint().y, LaunchLine(), 1e-5);
        scene->setBallPoint({4.f, 0.f});  // a later ball changes nothing
        EXPECT_NEAR(balls->setupPoint().x, c.expected, 1e-5);
    }
}

TEST_F(VolleyTest, RecallBeforeAnyBallIsBackSendsEveryBallToThisVolleysLaunchPoint) {
    BallData* balls = OpenIdle();
    ASSERT_NE(balls, nullptr);
    GameScene* scene = GameScene::Instance();
    balls->baseCount = 60;
    balls->setSetupPoint({1.5f, 0.f});
    scene->changeStatus();  // IDLE again: gathered and recorded at x = 1.5
    app->RunFrames(2);
    Fire(scene, 30.f);
    // At one ball per 1/60 s only a few of the 60 have left after three frames, which leaves
    // plenty waiting for the recall to deal with.
    app->RunFrames(3);
    ASSERT_EQ(scene->status(), GameStatus::LAUNCH);
    ASSERT_GT(Count(balls, BallController::Status::IDLE), 40) << "most balls are still waiting to be fired";
    // Launching has cleared the setup point, so the recall cannot take its target from there and
    // must use the recorded 1.5.
    ASSERT_FALSE(balls->setupPoint().sqrMagnitude() > 0.f);

    scene->DownBall();
    EXPECT_EQ(scene->status(), GameStatus::CLEAN);
    EXPECT_NEAR(balls->setupPoint().x, 1.5f, 1e-5);
    // The recall takes in balls that were never fired as well as those in flight; one left in
    // either status would stay behind.
    EXPECT_EQ(Count(balls, BallController::Status::IDLE) + Count(balls, BallController::Status::LAUNCH), 0);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 30.f));
    EXPECT_NEAR(balls->setupPoint().x, 1.5f, 1e-5);
    // Below 100 each ball stands for one count, so the first 60 pool entries are the whole volley.
    for (int i = 0; i < 60; ++i)
        EXPECT_NEAR(balls->pool[static_cast<size_t>(i)]->transform()->position().x, 1.5f, 1e-4);
}

TEST_F(VolleyTest, TheCountTextNeverShowsMoreThanTheVolley) {
    BallData* balls = OpenIdle();
    ASSERT_NE(balls, nullptr);
    GameScene* scene = GameScene::Instance();
    balls->baseCount = 30;
    scene->changeStatus();
    app->RunFrames(2);
    Fire(scene, 15.f);
    // Some balls home, the rest still out: a recall now lets the home ones arrive again.
    ASSERT_TRUE(app->RunUntil([&] { return balls->waitCount() > 0; }, 30.f));
    const int home = balls->waitCount();
    // At least one ball must still be out, or the recall would have nothing left to bring in.
    ASSERT_LT(home, balls->totalPower);
    scene->DownBall();
    int most = 0;
    ASSERT_TRUE(app->RunUntil(
        [&] {
            // Sampled on every frame, because a count that overshoots for a moment would not show
            // in the final value.
            most = std::max(most, balls->waitCount());
            return balls->isEnd;
        },
        30.f));
    EXPECT_EQ(most, balls->totalPower);
    EXPECT_EQ(balls->waitCount(), balls->totalPower);
    // Compares the number of digits only: a total of 30 needs two.
    EXPECT_EQ(balls->waitText->shownDigits(), static_cast<int>(std::to_string(balls->totalPower).size()));
}

TEST_F(VolleyTest, TheCleanWaitSpeedsPlayUpByBallsStillInFlight) {
    BallData* balls = OpenIdle();
    ASSERT_NE(balls, nullptr);
    GameScene* scene = GameScene::Instance();
    struct Case {
        int inFlight;
        float at3_7s, at4_3s, at9_7s, at10_7s;  // play speed by the wait's own clock
    };
    // The fewer balls remain, the more the wait speeds up: with 10 in flight play doubles after
    // about 4 s and triples after about 10 s, with 18 it stops at double, and with 25 it stays at
    // normal speed.
    const Case cases[] = {{10, 1.f, 2.f, 2.f, 3.f}, {18, 1.f, 2.f, 2.f, 2.f}, {25, 1.f, 1.f, 1.f, 1.f}};
    for (const Case& c : cases) {
        ASSERT_EQ(scene->status(), GameStatus::IDLE);
        scene->setStatus(GameStatus::LAUNCH);
        // The real balls are stopped and the number in flight is set by hand, so nothing comes
        // home to change it. With isEnd false the wait lasts until the test ends it. All this is
        // in place before CLEAN starts the wait.
        balls->StopAll();
        balls->isEnd = false;
        balls->launchCount = c.inFlight;
        scene->setStatus(GameStatus::CLEAN);
        // The wait's clock gains 1/30 s per short step, one step per frame.
        const int frames[] = {110, 130, 290, 320};
        const float expected[] = {c.at3_7s, c.at4_3s, c.at9_7s, c.at10_7s};
        int done = 0;
        for (int k = 0; k < 4; ++k) {
            // The table holds running totals, so only the difference is played: 110, then 20, 160
            // and 30 frames.
            app->RunFrames(frames[k] - done);
            done = frames[k];
            EXPECT_FLOAT_EQ(scene->timeScale(), expected[k]) << c.inFlight << " balls, frame " << frames[k];
            EXPECT_FLOAT_EQ(engine::Time::timeScale(), expected[k]);
        }
        balls->isEnd = true;
        ASSERT_TRUE(app->RunUntil([&] { return scene->status() != GameStatus::CLEAN; }, 5.f));
        // The faster play must not leak into the next turn, so the engine's own clock is checked
        // once CLEAN is over.
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 20.f));
    }
}

TEST_F(VolleyTest, RecallAfterTheFirstBallIsHomeSendsEveryBallToThePointThatBallFixed) {
    // The map is added before the stage opens, with a single block of 99999 hit points that the 60
    // balls will not break, so it goes on deflecting them.
    AddMap(1, StageMapText(11, {{4, 10, 1100, 99999}}, 60));
    BallData* balls = OpenIdle();
    ASSERT_NE(balls, nullptr);
    GameScene* scene = GameScene::Instance();
    balls->setSetupPoint({1.5f, 0.f});
    scene->changeStatus();  // gathered at x = 1.5
    app->RunFrames(2);
    Fire(scene, 35.f);
    // The setup point was cleared at launch, so it turns nonzero in the frame in which the first
    // ball comes home.
    ASSERT_TRUE(app->RunUntil([&] { return balls->setupPoint().sqrMagnitude() > 0.f; }, 30.f));
    const float fixedX = balls->setupPoint().x;
    const float centre = BallData::GetPosition(BallData::CurrentPackage().pixel).x;
    // The centre, the old launch point and the fixed point all have to lie apart. Only then does
    // the final position, checked to 1e-4, tell which of them the recall aimed for.
    ASSERT_GT(std::fabs(fixedX - centre), 0.3f) << "the case needs a point away from the centre";
    ASSERT_GT(std::fabs(fixedX - 1.5f), 0.3f) << "... and away from where the volley left";
    ASSERT_GT(Count(balls, BallController::Status::LAUNCH), 0) << "balls are still out";

    scene->DownBall();
    // Where the glide ends, before the next turn gathers the balls anyway.
    const int active = ActiveCount(balls);
    ASSERT_TRUE(app->RunUntil([&] { return Count(balls, BallController::Status::END) == active; }, 30.f));
    EXPECT_NEAR(balls->setupPoint().x, fixedX, 1e-5);
    for (int i = 0; i < active; ++i)
        EXPECT_NEAR(balls->pool[static_cast<size_t>(i)]->transform()->position().x, fixedX, 1e-4) << i;
}

TEST_F(VolleyTest, ANewBallKindTakesItsOwnLaunchLineAndWidthLimits) {
    BallData* balls = OpenIdle();
    ASSERT_NE(balls, nullptr);
    // Read before the change, since the current package is shared state and reports the new kind
    // afterwards.
    const int before = BallData::CurrentPackage().pixel;
    balls->setSetupPoint({-5.f, 0.f});  // held at the left limit of the present kind
    ASSERT_NEAR(balls->setupPoint().x, BallData::SetupMinX() + before * 0.01f, 1e-5);

    balls->ChangeType(12);  // a bigger ball
    const int pixel = BallData::CurrentPackage().pixel;
    // With equal sizes the limits and the launch line would not move, and the checks below would
    // pass without showing anything.
    ASSERT_NE(pixel, before);
    // At 0.01 units per pixel, a ball ten pixels bigger has its left limit 0.1 further right and
    // its right limit 0.1 further left. The point held at the old left limit therefore has to move
    // inwards.
    const float lo = BallData::SetupMinX() + pixel * 0.01f, hi = BallData::SetupMaxX() - pixel * 0.01f;
    EXPECT_NEAR(balls->setupPoint().x, lo, 1e-5) << "re-clamped for the new size";
    EXPECT_NEAR(balls->setupPoint().y, BallData::GetPosition(pixel).y, 1e-5) << "the new launch line";
    balls->setSetupPoint({50.f, 0.f});
    EXPECT_NEAR(balls->setupPoint().x, hi, 1e-5);
    EXPECT_NEAR(balls->setupPoint().y, BallData::GetPosition(pixel).y, 1e-5);
    // The gathered balls rest on the new line.
    app->RunFrames(3);
    EXPECT_NEAR(balls->pool[0]->transform()->position().y, BallData::GetPosition(pixel).y, 1e-5);
}
