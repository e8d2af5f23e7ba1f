// A stage survives the game being closed: killed mid-volley, it comes back at the start of that
// turn; a finished or abandoned stage leaves nothing behind; a damaged snapshot is set aside.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockController.h"
#include "stage/field/BlockData.h"
#include "stage/field/BlockKind.h"
#include "stage/items/StageResume.h"
#include "stage/screen/InGameScene.h"
#include "support/StageFixture.h"
#include "support/StageMap.h"

namespace {
class StageResumeTest : public StageTest {
  protected:
    StageResumeTest() {
        // Two weak blocks the first volley (straight up from the centre) breaks, a strong one it
        // dents, and some out of its way.
        AddMap(1, StageMapText(11,
                               {{4, 3, DEFULT, 1},
                                {4, 4, DEFULT, 1},
                                {4, 6, DEFULT, 500},
                                {0, 5, DEFULT, 30},
                                {8, 5, DEFULT, 30},
                                {2, 7, DEFULT, 30}},
                               20));
    }

    bool Volley(GameScene* scene, engine::Vector3 direction) {
        scene->setStatus(GameStatus::AIM);
        scene->launchBall(direction);
        return RunUntilStatus(GameStatus::IDLE, 60.f);
    }

    /// What a player sees of the stage: turn, score, launch point and every block in play.
    static nlohmann::json Picture(GameScene* scene) {
        nlohmann::json blocks = nlohmann::json::array();
        for (auto& w : BlockData::Pool())
            if (BlockController* b = w.get(); b && b->gameObject()->activeInHierarchy())
                blocks.push_back({b->position().x, b->position().y, b->hp()});
        return {{"stage", scene->m_stageNumber},
                {"turn", scene->turn()},
                {"score", scene->m_score},
                {"launch", scene->ballData->setupPoint().x},
                {"balls", scene->ballData->totalPower},
                {"blocks", blocks}};
    }

    std::filesystem::path File() const { return StageResume::File(""); }
    std::string FileText() const {
        std::ifstream in(File());
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

const engine::Vector3 kUp{0.f, 1.f, 0.f};
const engine::Vector3 kRight{0.4f, 0.916f, 0.f};
}  // namespace

TEST_F(StageResumeTest, KilledDuringAVolleyTheStageComesBackAtTheStartOfThatTurn) {
    const std::string expected = content.path() + "/expected.json";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The player: one volley, then a second one cut off by kill -9 while the balls fly.
        GameScene* scene = Open(1);
        if (!RunUntilStatus(GameStatus::IDLE) || !Volley(scene, kUp)) _exit(3);
        std::ofstream(expected) << Picture(scene).dump();
        scene->setStatus(GameStatus::AIM);
        scene->launchBall(kRight);
        app->RunFrames(40);
        if (scene->status() != GameStatus::LAUNCH && scene->status() != GameStatus::CLEAN) _exit(4);
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the player's run ended otherwise: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    // Starting again: the player's current stage, as the game's start opens it.
    GameScene* scene = Open(-1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    nlohmann::json before = nlohmann::json::parse(std::ifstream(expected));
    nlohmann::json now = Picture(scene);
    EXPECT_EQ(now["turn"], 2);
    EXPECT_EQ(now["score"].get<int>(), 20) << "the two weak blocks of the first volley";
    EXPECT_EQ(now["blocks"], before["blocks"]);
    EXPECT_EQ(now["balls"], before["balls"]);
    EXPECT_NEAR(now["launch"].get<float>(), before["launch"].get<float>(), 1e-4f);
    EXPECT_EQ(now, before);

    // The resumed stage plays on and still scores each block once.
    EXPECT_EQ(scene->m_bInstantIDList.size(), 2u);
    ASSERT_TRUE(Volley(scene, kRight));
    EXPECT_EQ(scene->turn(), 3);
}

TEST_F(StageResumeTest, TheUndoAndTheStageCountersOutliveARestartAndOlderFilesStillResume) {
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    const nlohmann::json turnOne = Picture(scene);
    ASSERT_TRUE(Volley(scene, kUp));
    scene->useItem(Item::Type::Ball, true, true);
    ASSERT_TRUE(app->RunUntil([scene] { return !scene->isItemRunning(); }, 5.f));
    app->RunFrames(90);
    ASSERT_EQ(scene->fb_itemAddCount, 1);
    ASSERT_EQ(scene->fb_shootingCount, 1);
    const int firstBall = scene->fb_firstball;
    ASSERT_GT(firstBall, 0);
    const nlohmann::json turnTwo = Picture(scene);
    const std::string written = FileText();
    ASSERT_NE(written.find("\"previous\""), std::string::npos);

    // A new engine over the same data folder, as when the game is started again.
    auto restart = [this](const std::string& file) {
        app.reset();
        app = std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
        std::ofstream(File()) << file;
        GameScene* g = Open(-1);
        EXPECT_TRUE(RunUntilStatus(GameStatus::IDLE));
        return g;
    };

    // A file written before the turn before and the counters were kept: the same turn, no undo.
    nlohmann::json older = nlohmann::json::parse(written);
    older.erase("previous");
    older.erase("counters");
    scene = restart(older.dump());
    EXPECT_EQ(Picture(scene), turnTwo);
    EXPECT_FALSE(scene->uiScreen()->itemButtonActive(Item::Type::Undo));
    EXPECT_EQ(scene->fb_itemAddCount, 0);
    scene->useItem(Item::Type::Undo, true, true);
    app->RunFrames(120);
    EXPECT_EQ(scene->turn(), 2) << "nothing to go back to";

    // Today's file: the undo the player had, and the counters go on.
    scene = restart(written);
    EXPECT_EQ(Picture(scene), turnTwo);
    EXPECT_EQ(scene->fb_itemAddCount, 1);
    EXPECT_EQ(scene->fb_shootingCount, 1);
    EXPECT_EQ(scene->fb_firstball, firstBall);
    EXPECT_TRUE(scene->uiScreen()->itemButtonActive(Item::Type::Undo));
    scene->useItem(Item::Type::Undo, true, true);
    ASSERT_TRUE(app->RunUntil([scene] { return !scene->isItemRunning(); }, 5.f));
    app->RunFrames(90);
    nlohmann::json back = Picture(scene);
    EXPECT_EQ(back["turn"], 1);
    EXPECT_EQ(back["score"], 0);
    EXPECT_EQ(back["blocks"], turnOne["blocks"]) << "the broken blocks are back";
    EXPECT_EQ(scene->fb_itemBackCount, 1);
    EXPECT_FALSE(scene->uiScreen()->itemButtonActive(Item::Type::Undo));

    // The undo is spent: a restart now offers none.
    const std::string afterUndo = FileText();
    EXPECT_EQ(afterUndo.find("\"previous\""), std::string::npos);
}

TEST_F(StageResumeTest, AFinishedOrAbandonedStageLeavesNoSnapshot) {
    GameScene* scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing played yet: nothing to go back to";
    ASSERT_TRUE(Volley(scene, kUp));
    EXPECT_TRUE(std::filesystem::exists(File())) << "every turn's start is kept";
    scene->isFail = true;
    scene->setStatus(GameStatus::RESULT);
    EXPECT_FALSE(std::filesystem::exists(File()));

    scene = Open(1);
    ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
    ASSERT_TRUE(Volley(scene, kUp));
    ASSERT_TRUE(std::filesystem::exists(File()));
    engine::SceneManager::LoadSceneNow(StageScene::kSceneName);  // leaving for another scene
    app->RunFrames(1);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(StageResumeTest, ADamagedSnapshotIsLoggedSetAsideAndTheStageStartsFresh) {
    const std::string damaged[] = {
        "{not json",
        R"({"version": 1, "stage": 1})",
        // A block the map does not build there.
        R"({"version": 1, "stage": 1, "tryCount": 0, "blockCount": 6, "continueCount": 0,
            "totalBreakCount": 0, "scored": [], "turn": 2, "score": 0, "launch": [3.2, -0.2],
            "addBallCount": 0, "multipBallCoint": 1, "useBallItem": false,
            "blocks": [{"index": 0, "id": 1100, "origin": [7, 7], "cell": [7, 6], "hp": 5,
                        "lock": false, "value": 0, "buffs": [], "extra": []}]})",
    };
    engine::SceneManager::Register("empty", [] {});
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        engine::SceneManager::LoadSceneNow("empty");  // the stage before is left (and forgotten)
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File()) << text;
        engine::LogCapture log;
        GameScene* scene = Open(1);
        ASSERT_TRUE(RunUntilStatus(GameStatus::IDLE));
        EXPECT_TRUE(log.Contains("the stage starts fresh"));
        EXPECT_EQ(scene->turn(), 1);
        EXPECT_EQ(BlockData::Pool().size(), 6u);
        int alive = 0;
        for (auto& w : BlockData::Pool())
            if (BlockController* b = w.get(); b && b->gameObject()->activeInHierarchy()) ++alive;
        EXPECT_EQ(alive, 6);
        EXPECT_TRUE(std::filesystem::exists(File().string() + ".corrupt"));
        std::filesystem::remove(File().string() + ".corrupt");
    }
}
