#pragma once
// A fresh data folder per test, with the storage services forgetting what they had read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProtectedStorage.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

class PlatformFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataFolder::SetPath(dir.path());
        Restart();
    }
    void TearDown() override {
        Restart();
        DataFolder::SetPath({});
    }

    /// What a new run sees: every service reads its files again; unsaved changes are gone.
    static void Restart() {
        PlayerPrefs::Reload();
        ProtectedStorage::Reload();
        Settings::Reload();
    }

    std::filesystem::path folder() const { return dir.path(); }

    /// Names of the files in the data folder, temporary ones included.
    std::set<std::string> FileNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            names.insert(entry.path().filename().string());
        return names;
    }

    /// Permission bits of a file.
    static mode_t ModeOf(const std::filesystem::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }

    TempDir dir;
};
