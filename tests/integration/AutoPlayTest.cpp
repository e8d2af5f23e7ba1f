// The autoplay bot through the real play scene, headless: it plays the shipped stages to their
// end, gives up (and says so) on a stage it cannot finish, aims exactly through the touch path
// on screens of any shape, and recalls a long volley with the stage screen's down button.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "profile/UserManager.h"
#include "stage/aim/Guide.h"
#include "stage/bot/AutoPlayer.h"
#include "stage/screen/InGameScene.h"
#include "stage/screen/InGameSceneView.h"
#include "support/StageFixture.h"

namespace {
// A map of one sturdy block at the left end of the top row: it takes the field several turns
// to bring it down, and the volleys cannot break it.
std::string cornerMap(int balls, int hp) {
    std::string rows;
    for (int r = 10; r >= 0; --r)
        rows += std::string(r == 10 ? "1100" : "0") + ",0,0,0,0,0,0,0,0" + (r ? "\n" : ".\n");
    std::string hps;
    for (int r = 10; r >= 0; --r) hps += std::string("0,0,0,0,0,0,0,0,0") + (r ? "\n" : ".\n");
    return "0,11," + std::to_string(balls) + "," + std::to_string(hp) + ",0,1.0,0,0.\n" + rows + hps;
}

class AutoPlayTest : public StageTest {
  protected:
    void UseShippedContent() {
        app->assets().SetRoots({content.path(), BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
    }

    /// Replaces the engine with one whose screen is `size` pixels.
    void UseScreen(engine::Vector2Int size) {
        app.reset();
        app = std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>(size));
    }
};
}  // namespace

TEST_F(AutoPlayTest, ShippedStagesOneToTenAllEndAndMostAreCleared) {
    UseShippedContent();
    AutoPlayer::Settings settings;
    AutoPlayer::Summary summary;
    for (int stage = 1; stage <= 10; ++stage) {
        StageRun run = AutoPlayer::PlayStage(*app, stage, settings);
        summary.Add(run);
        std::printf("    %s\n", run.Describe().c_str());
        EXPECT_TRUE(run.ended) << run.Describe();
        EXPECT_LE(run.turns, settings.maxTurns);
        EXPECT_EQ(run.stage, stage);
    }
    std::printf("    %s\n", summary.Describe().c_str());
    EXPECT_EQ(summary.stuck, 0);
    EXPECT_GE(summary.cleared, 6) << summary.Describe();
}

TEST_F(AutoPlayTest, AStageTheBotCannotFinishIsGivenUpAndReported) {
    struct Case {
        const char* name;
        int maxTurns;
        float maxSeconds;
        const char* note;
    };
    const Case cases[] = {
        {"turn cap", 2, 600.f, "more than 2 turns"},
        {"time cap", 150, 12.f, "more than 12 s"},
    };
    AddMap(1, cornerMap(3, 5000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoPlayer::Settings s;
        s.maxTurns = c.maxTurns;
        s.maxStageSeconds = c.maxSeconds;
        s.useItems = false;  // a rocket would break the sturdy block
        float before = engine::Time::realtimeSinceStartup();
        app->assets().SetRoots({content.path(), BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
        StageRun run = AutoPlayer::PlayStage(*app, 1, s);
        EXPECT_FALSE(run.ended);
        EXPECT_STREQ(run.result(), "stuck");
        EXPECT_EQ(run.note, c.note);
        EXPECT_NE(run.Describe().find(c.note), std::string::npos);
        EXPECT_LT(engine::Time::realtimeSinceStartup() - before, c.maxSeconds + 2.f);
    }
}

TEST_F(AutoPlayTest, TheBotsAimArrivesThroughTheTouchPathOnAnyScreenShape) {
    struct Case {
        engine::Vector2Int screen;
        float aim;
    };
    // Portrait, a wider window (bars left and right) and a taller phone (bars above and below).
    const Case cases[] = {{{720, 1280}, 30.f}, {{1000, 1000}, -62.f}, {{1080, 2400}, 74.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        UseScreen(c.screen);
        AddMap(1, cornerMap(20, 5000));
        GameScene* scene = Open(1);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
        engine::Vector2 fired{};
        scene->OnChangeStatus.Add(
            [&](GameStatus s) {
                if (s == GameStatus::LAUNCH) fired = scene->guide->direction();
            },
            this);
        AutoPlayer::Settings s;
        s.fixedAim = c.aim;
        s.maxVolleys = 1;
        AutoPlayer::Install(s);
        ASSERT_TRUE(RunUntilStatus(GameStatus::LAUNCH, 3.f));
        float got = std::atan2(fired.x, fired.y) * engine::Mathf::Rad2Deg;
        EXPECT_NEAR(got, c.aim, 0.05f);
        scene->OnChangeStatus.RemoveAll(this);
    }
}

TEST_F(AutoPlayTest, AVolleyThatFliesTooLongIsRecalledWithTheDownButton) {
    // 100 balls leave one per frame; 0.3 s in, most are still waiting to be fired.
    AddMap(1, cornerMap(100, 5000));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    AutoPlayer::Settings s;
    s.fixedAim = 10.f;
    s.maxVolleys = 1;
    s.recallAfterSeconds = 0.3f;
    AutoPlayer* bot = AutoPlayer::Install(s);
    int clicks = 0;
    engine::GameObject* down = engine::GameObject::Find(InGameSceneView::kDownButtonName);
    ASSERT_NE(down, nullptr);
    down->GetComponent<engine::Button>()->onClick.Add([&clicks] { ++clicks; }, this);
    ASSERT_TRUE(RunUntilStatus(GameStatus::LAUNCH, 3.f));
    const int turn = scene->turn();
    float launchedAt = engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(RunUntilStatus(GameStatus::CLEAN, 3.f));
    EXPECT_EQ(bot->recalls(), 1);
    EXPECT_EQ(clicks, 1);
    // No ball could have flown up and back yet: the button's recall ended the launch.
    EXPECT_LT(engine::Time::realtimeSinceStartup() - launchedAt, 0.5f);
    EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE, 20.f));
    EXPECT_EQ(scene->turn(), turn + 1);
}

TEST_F(AutoPlayTest, InJoystickModeTheBotAimsWithTheSlider) {
    AddMap(1, cornerMap(20, 5000));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    ASSERT_NE(scene->uiScreen(), nullptr);
    scene->uiScreen()->OnJoyStick();  // as the screen's joystick button does
    ASSERT_EQ(scene->touchType(), TouchType::JOYSTICK);
    engine::Vector2 fired{};
    scene->OnChangeStatus.Add(
        [&](GameStatus s) {
            if (s == GameStatus::LAUNCH) fired = scene->guide->direction();
        },
        this);
    for (float aim : {-48.f, 21.f}) {
        SCOPED_TRACE(aim);
        AutoPlayer::Settings s;
        s.fixedAim = aim;
        s.maxVolleys = 1;
        AutoPlayer::Install(s);
        ASSERT_TRUE(RunUntilStatus(GameStatus::LAUNCH, 3.f));
        // The slider's track is a few hundred pixels for the whole cone: within a degree.
        EXPECT_NEAR(std::atan2(fired.x, fired.y) * engine::Mathf::Rad2Deg, aim, 1.f);
        scene->DownBall();
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 30.f));
    }
    scene->OnChangeStatus.RemoveAll(this);
}

TEST_F(AutoPlayTest, AVolleyThatLeavesTheDangerWarningOnIsUndoneOnceThroughTheItemButton) {
    // A sturdy full row two lines above the dead line: after one volley it stands on the
    // warning row.
    std::string rows, hps;
    for (int r = 10; r >= 0; --r) {
        rows += std::string(r == 2 ? "1100,1100,1100,1100,1100,1100,1100,1100,1100" : "0,0,0,0,0,0,0,0,0") +
                (r ? "\n" : ".\n");
        hps += std::string("0,0,0,0,0,0,0,0,0") + (r ? "\n" : ".\n");
    }
    AddMap(1, "0,11,5,5000,0,1.0,0,0.\n" + rows + hps);
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    UserManager* user = UserManager::Instance();
    ASSERT_NE(user, nullptr);
    const int undos = user->GetItem(static_cast<int>(Item::Type::Undo));
    ASSERT_GT(undos, 0);
    AutoPlayer::Settings s;
    s.fixedAim = 5.f;
    s.maxVolleys = 2;
    s.maxCleans = s.maxRockets = 0;
    AutoPlayer* bot = AutoPlayer::Install(s);
    ASSERT_TRUE(RunUntilStatus(GameStatus::LAUNCH, 3.f));
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 40.f));
    ASSERT_EQ(scene->turn(), 2);
    ASSERT_TRUE(scene->warningObject.get() && scene->warningObject->activeInHierarchy());
    app->RunUntil([&] { return bot->items() > 0; }, 10.f);
    EXPECT_EQ(scene->turn(), 1) << "the bot undid the turn";
    EXPECT_EQ(scene->status(), GameStatus::IDLE);
    EXPECT_EQ(bot->items(), 1);
    EXPECT_EQ(user->GetItem(static_cast<int>(Item::Type::Undo)), undos - 1);

    // The replayed turn ends on the warning again: that turn is not undone a second time.
    ASSERT_TRUE(RunUntilStatus(GameStatus::LAUNCH, 3.f));
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 40.f));
    app->RunFrames(120);
    EXPECT_EQ(scene->turn(), 2);
    EXPECT_EQ(bot->items(), 1);
    EXPECT_EQ(user->GetItem(static_cast<int>(Item::Type::Undo)), undos - 1);
}

TEST_F(AutoPlayTest, AFieldTheVolleysStoppedBreakingGetsARocket) {
    AddMap(1, cornerMap(3, 5000));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    UserManager* user = UserManager::Instance();
    ASSERT_NE(user, nullptr);
    const int rockets = user->GetItem(static_cast<int>(Item::Type::Rocket));
    ASSERT_GT(rockets, 0);
    AutoPlayer::Settings s;
    s.fixedAim = -70.f;  // away from the only block
    s.maxVolleys = 3;
    s.lastStage = 1;  // the rocket may clear the stage: the bot stays at its result
    AutoPlayer* bot = AutoPlayer::Install(s);
    app->RunUntil([&] { return bot->volleys() == 2 && scene->status() == GameStatus::IDLE; }, 60.f);
    ASSERT_EQ(bot->volleys(), 2);
    app->RunUntil([&] { return bot->items() > 0; }, 5.f);
    EXPECT_EQ(bot->items(), 1);
    EXPECT_EQ(user->GetItem(static_cast<int>(Item::Type::Rocket)), rockets - 1);
    EXPECT_EQ(user->GetItem(static_cast<int>(Item::Type::Undo)), 3) << "no danger, no undo";
}
