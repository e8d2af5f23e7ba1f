#pragma once
// A fresh run for profile tests: a headless engine, an empty data folder, the storage services
// forgetting what they had read, the device clock stopped at a known instant and the internet
// answer chosen by the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/DeviceClock.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProtectedStorage.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "profile/UserManager.h"
#include "stage/data/StageData.h"
#include "support/TempDir.h"

class ProfileTest : public ::testing::Test {
  protected:
    // 2024-03-10 10:00:00 UTC, day 19792.
    static constexpr int64_t kStartSeconds = 1710064800;
    static constexpr int kStartDay = 19792;

    ProfileTest() {
        DataFolder::SetPath(data.path());
        ReloadStores();
        StageData::Reset();
        DeviceClock::SetForTests(kStartSeconds * 1000);
        DeviceClock::SetUtcOffsetForTests(9 * 3600);
        Reachability::SetForTests(false);
        app = NewApp();
    }
    ~ProfileTest() override {
        app.reset();
        PlayerPrefs::Save();  // while the data folder still exists
        ReloadStores();
        StageData::Reset();
        DeviceClock::ResetForTests();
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

    /// The profile service of this run, initialised.
    UserManager* User() {
        UserManager* user = UserManager::Instance();
        if (user && !user->IsInitialization()) user->Initialize();
        return user;
    }
    /// A new run after a clean exit: the preferences were saved, every object is gone.
    void NewRun() {
        app.reset();
        PlayerPrefs::Save();
        ReloadStores();
        StageData::Reset();
        app = NewApp();
    }

    std::filesystem::path SaveFile(const std::string& name) const {
        return std::filesystem::path(data.path()) / name;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(SaveFile(name)); }
    /// The record in a save file (a test failure when it is missing or unreadable).
    static UserData ReadRecord(const std::filesystem::path& path) {
        auto text = AtomicFile::Read(path);
        EXPECT_TRUE(text) << path;
        auto record = UserData::FromJson(text ? *text : "");
        EXPECT_TRUE(record) << path;
        return record.value_or(UserData{});
    }
    UserData OnDisk(const std::string& name = "MAIN.json") const { return ReadRecord(SaveFile(name)); }

    TempDir data;
    std::unique_ptr<engine::Application> app;
};
