#pragma once
// A real stage, headless: a fresh data folder, maps of the test's own laid over the shipped
// content, and the play scene opened on a chosen stage.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AddressableManager.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/balls/BallData.h"
#include "stage/data/StageData.h"
#include "support/TempDir.h"

class StageTest : public ::testing::Test {
  protected:
    StageTest() {
        DataFolder::SetPath(data.path());
        PlayerPrefs::Reload();
        StageData::Reset();
        BallData::ResetColorTables();
        GameScene::CurrencyStage = -1;
        GameScene::IsActive = false;
        GameScene::DEAD_LINE = 0;
    }
    ~StageTest() override {
        app.reset();
        PlayerPrefs::Save();  // while the data folder still exists
        // The next test must not see this one's preferences or write into its folder.
        PlayerPrefs::Reload();
        DataFolder::SetPath({});
        StageData::Reset();
        GameScene::CurrencyStage = -1;
    }

    /// Adds map `number` (type letter `type`) that shadows any shipped map of that number.
    void AddMap(int number, const std::string& text, char type = 'N') {
        content.Write("maps/" + std::to_string(number) + "_" + type + ".txt", text);
        content.Write("catalog.json",
                      R"({"assets": [{"folder": "maps", "prefix": "MapToolSave/", "extension": ".txt",
                                      "type": "text", "labels": ["Map"]}]})");
    }

    /// Opens stage `stage` in the play scene.
    GameScene* Open(int stage) {
        app->assets().SetRoots({content.path(), BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
        GameScene::CurrencyStage = stage;
        StageScene::Register();
        engine::SceneManager::LoadSceneNow(StageScene::kSceneName);
        return GameScene::Instance();
    }

    bool RunUntilStatus(GameStatus s, float seconds = 10.f) {
        return app->RunUntil(
            [s] {
                GameScene* g = GameScene::Instance();
                return g && g->status() == s;
            },
            seconds);
    }

    TempDir data;
    TempDir content;
    std::unique_ptr<engine::Application> app =
        std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
};
