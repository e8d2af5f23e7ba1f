#pragma once
// A fresh run for the online tests: the real game server on loopback (outliving the engine, so the
// client's kept-alive connections close first), a headless engine, an empty data folder, the
// platform sign-in stand-in in its default state, and helpers to wait for network answers.
#ifdef BV_HAVE_SERVER

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "platform/DataFolder.h"
#include "platform/GameServicesSignIn.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProtectedStorage.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "support/LocalGameServer.h"
#include "support/RealTimePump.h"
#include "support/TempDir.h"

struct OnlineServerHolder {
    explicit OnlineServerHolder(const std::string& serverJson = "{}") : server(serverJson) {}
    LocalGameServer server;
};

class OnlineTest : public OnlineServerHolder, public ::testing::Test {
  protected:
    explicit OnlineTest(const std::string& serverJson = "{}") : OnlineServerHolder(serverJson) {
        DataFolder::SetPath(data.path());
        ReloadStores();
        GameServicesSignIn::SetForTests(std::nullopt);
        GameServicesSignIn::SetPanel(nullptr);
        app = NewApp();
        server.PointGameHere();
    }
    ~OnlineTest() override {
        app.reset();
        PlayerPrefs::Save();
        ReloadStores();
        GameServicesSignIn::SetForTests(std::nullopt);
        Reachability::SetForTests(std::nullopt);
        DataFolder::SetPath({});
    }
    static std::unique_ptr<engine::Application> NewApp() {
        return std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
    }
    static void ReloadStores() {
        PlayerPrefs::Reload();
        ProtectedStorage::Reload();
        Settings::Reload();
    }
    /// A new run after a clean exit, still pointed at the same server.
    void NewRun() {
        app.reset();
        PlayerPrefs::Save();
        ReloadStores();
        app = NewApp();
        server.PointGameHere();
    }
    /// Frames with real time between them until `done` holds (at most `limit`).
    bool Until(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        return PumpUntil(*app, done, limit);
    }
    /// Opens stage 1 so the game scene is in play (its screens and popups loaded).
    void EnterPlay() {
        app->assets().SetRoots({BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
        GameScene::CurrencyStage = 1;
        StageScene::Register();
        engine::SceneManager::LoadSceneNow(StageScene::kSceneName);
        ASSERT_TRUE(Until([] { return GameScene::IsActive; }));
    }
    /// Frames for about `ms` of real time.
    void Pump(int ms) {
        PumpUntil(
            *app, [] { return false; }, std::chrono::milliseconds(ms));
    }

    TempDir data;
    std::unique_ptr<engine::Application> app;
};

#endif
