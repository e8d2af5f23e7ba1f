// Rules of the stage that the screen shows and the player hears, headless: the danger warning
// on the row above the dead line, resuming a sped-up volley, the fast-forward that changes only
// time, the stage screen's sounds and the pause that pauses them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "platform/PlayerPrefs.h"
#include "stage/blocks/BlockController.h"
#include "stage/bot/AutoPlayer.h"
#include "stage/field/BlockData.h"
#include "stage/field/BlockKind.h"
#include "stage/screen/InGameScene.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"
#include "ui/AudioManager.h"
#include "ui/UIManager.h"

namespace {
class StageRulesOnScreenTest : public StageTest {
  protected:
    AudioManager* audio() { return AudioManager::Instance(); }
    bool warningShown() {
        GameScene* g = GameScene::Instance();
        engine::GameObject* w = g ? g->warningObject.get() : nullptr;
        return w && w->activeSelf();
    }
    /// Fires one volley at `degrees` through the touch input.
    void Fire(float degrees) {
        AutoPlayer::Settings s;
        s.fixedAim = degrees;
        s.maxVolleys = 1;
        s.answerResult = false;
        AutoPlayer::Install(s);
        ASSERT_TRUE(RunUntilStatus(GameStatus::LAUNCH, 3.f));
    }
    BlockController* only() {
        for (auto& w : BlockData::Pool())
            if (BlockController* b = w.get(); b && b->gameObject()->activeInHierarchy()) return b;
        return nullptr;
    }
    /// A fresh engine, data folder and maps: nothing of the last stage is left or resumed.
    void Restart() {
        app.reset();
        DataFolder::SetPath(data.file("run" + std::to_string(++m_runs)));
        PlayerPrefs::Reload();
        std::filesystem::remove_all(content.file("maps"));
        GameScene::DEAD_LINE = 0;
        app = std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
    }
    int m_runs = 0;
    /// Puts `b` on `row` of the field.
    static void Place(BlockController* b, int row) {
        Point p{b->position().x, row};
        b->setPosition(p);
        engine::Vector2 at = BlockData::GetPosition(p.x, p.y, b->size);
        b->transform()->SetPosition({at.x, at.y, 0.f});
    }
};
}  // namespace

TEST_F(StageRulesOnScreenTest, TheWarningWatchesTheRowAboveTheDeadLineAndEndsOnAimOrAfterThreeSeconds) {
    // A block two rows up comes down to the row above the dead line in the first turn.
    AddMap(1, StageMapText(11, {{4, 2, 1100, 5000}, {0, 9, 1100, 5000}}, 5, 5000));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    EXPECT_FALSE(warningShown());
    Fire(30.f);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 30.f));
    ASSERT_FALSE(scene->isFail);
    EXPECT_TRUE(warningShown()) << "a block stands on row " << GameScene::DEAD_LINE + 1;
    EXPECT_TRUE(audio()->IsPlaying("Warning"));
    // It ends by itself after three seconds of play...
    app->RunUntil([&] { return !warningShown(); }, 4.f);
    EXPECT_FALSE(warningShown());
    EXPECT_GE(engine::Time::time(), 3.f);
    // ...and at once when the player starts to aim.
    scene->warningCheck();
    ASSERT_TRUE(warningShown());
    scene->setStatus(GameStatus::AIM);
    EXPECT_FALSE(warningShown());
    EXPECT_FALSE(audio()->IsPlaying("Warning"));
}

TEST_F(StageRulesOnScreenTest, TheWarningRowIsTheOneAboveTheDeadLineInNormalAndBonusStages) {
    struct Case {
        const char* name;
        char type;
        int deadLine;
        int row;
        bool shown;
    };
    const Case cases[] = {
        {"normal, row above the dead line", 'N', 0, 1, true},
        {"normal, on the dead line", 'N', 0, 0, false},
        {"normal, two rows up", 'N', 0, 2, false},
        {"bonus, row above dead line 2", 'B', 2, 3, true},
        {"bonus, on dead line 2", 'B', 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // A quarter block in the Bonus stage: one cell of its fine grid.
        AddMap(1, StageMapText(11, {{4, 9, c.type == 'B' ? MINI_FULL : DEFULT, 50}}, 5), c.type);
        GameScene* scene = Open(1);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
        ASSERT_EQ(GameScene::DEAD_LINE, c.deadLine);
        BlockController* b = only();
        ASSERT_NE(b, nullptr);
        Place(b, c.row);
        app->RunFrames(2);  // the collider follows at the next physics step
        scene->warningCheck();
        EXPECT_EQ(warningShown(), c.shown);
        EXPECT_EQ(audio()->IsPlaying("Warning"), c.shown);
        scene->activeWarning(false);
    }
}

TEST_F(StageRulesOnScreenTest, ASpedUpVolleyResumesAtItsSpeed) {
    AddMap(1, StageMapText(11, {{4, 8, 1100, 5000}, {1, 9, 1100, 5000}}, 40, 5000));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    Fire(10.f);
    // The flow speeds a long volley up; a pause in the middle must not lose that.
    scene->setTimeScale(2.f);
    ASSERT_EQ(engine::Time::timeScale(), 2.f);
    scene->pausePlay(true);
    ASSERT_TRUE(scene->m_isPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    scene->resumePlay();
    EXPECT_EQ(engine::Time::timeScale(), 2.f);
}

namespace {
struct VolleyEnd {
    std::vector<std::string> blocks;  // "x,y:hp" of every block left
    int score = 0;
    engine::Vector2 launch{};
    int ticks = 0;
};
}  // namespace

TEST_F(StageRulesOnScreenTest, TheFastForwardChangesOnlyTime) {
    std::vector<MapCell> cells;
    for (int c = 0; c < 9; c += 2) cells.push_back({c, 7, 1100, 6});
    for (int c = 1; c < 9; c += 2) cells.push_back({c, 5, 1100, 9});
    cells.push_back({4, 9, 1100, 40});
    auto play = [&](int fastForward) {
        // Both volleys start from the same state.
        Restart();
        PlayerPrefs::SetInt(InGameScene::KEY_FAST_FORWARD, fastForward);
        AddMap(1, StageMapText(11, cells, 30));
        GameScene* scene = Open(1);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        Fire(-17.f);
        VolleyEnd end;
        while (scene->status() != GameStatus::IDLE && scene->status() != GameStatus::RESULT &&
               end.ticks < 20000) {
            app->Tick();
            ++end.ticks;
        }
        EXPECT_EQ(app->framesPerTick(), 1) << "the fast-forward ends with the volley";
        for (auto& w : BlockData::Pool())
            if (BlockController* b = w.get(); b && b->gameObject()->activeInHierarchy())
                end.blocks.push_back(std::to_string(b->position().x) + "," + std::to_string(b->position().y) +
                                     ":" + std::to_string(b->hp()));
        std::sort(end.blocks.begin(), end.blocks.end());
        end.score = scene->m_score;
        end.launch = AutoPlayer::LaunchPoint(*scene);
        return end;
    };
    VolleyEnd normal = play(1);
    VolleyEnd fast = play(4);
    EXPECT_EQ(fast.blocks, normal.blocks);
    EXPECT_EQ(fast.score, normal.score);
    EXPECT_GT(normal.score, 0);
    EXPECT_FLOAT_EQ(fast.launch.x, normal.launch.x);
    EXPECT_FLOAT_EQ(fast.launch.y, normal.launch.y);
    EXPECT_LT(fast.ticks * 3, normal.ticks) << "four frames a tick";
}

TEST_F(StageRulesOnScreenTest, TheScreenPlaysItsSoundsAndThePausePausesTheEffects) {
    AddMap(1, StageMapText(11, {{4, 6, 1100, 1}, {0, 9, 1100, 5000}}, 20, 5000));
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    Fire(0.f);
    // The turn's score is announced with its sound.
    ASSERT_TRUE(app->RunUntil([&] { return scene->status() == GameStatus::WAIT; }, 30.f));
    app->RunFrames(2);
    EXPECT_TRUE(audio()->IsPlaying("Stage_TurnScore"));
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE, 10.f));

    // An effect that follows game time pauses with play and resumes with it.
    Fire(5.f);
    audio()->Play("Block_Break", true, 0.f, true, 0.5f, false);
    engine::AudioSource* effect = audio()->player("Block_Break");
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->isPlaying());
    app->InjectKeyPress(engine::KeyCode::Escape);
    app->RunFrames(3);
    ASSERT_TRUE(scene->m_isPause);
    EXPECT_FALSE(effect->isPlaying());
    UIManager::Instance()->ClosePopup();  // the leave-the-game question
    app->InjectKeyPress(engine::KeyCode::Escape);
    app->RunFrames(3);
    EXPECT_FALSE(scene->m_isPause);
    EXPECT_TRUE(effect->isPlaying());
    audio()->Stop("Block_Break");
}
