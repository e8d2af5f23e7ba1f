#include "platform/AtomicFile.h"

#include "PlatformFolderTest.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

using AtomicFileTest = PlatformFolderTest;

TEST_F(AtomicFileTest, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    const fs::path file = folder() / "save.json";
    engine::LogCapture log;
    EXPECT_EQ(AtomicFile::Read(file), std::nullopt);
    ASSERT_TRUE(AtomicFile::Write(file, "first version, longer than the second"));
    ASSERT_TRUE(AtomicFile::Write(file, std::string("sec\0nd", 6)));
    EXPECT_EQ(AtomicFile::Read(file), std::string("sec\0nd", 6));
    EXPECT_EQ(FileNames(), std::set<std::string>{"save.json"});
    EXPECT_TRUE(log.lines().empty()) << "a missing file is not an error";
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndCleansUp) {
    const fs::path file = folder() / "save.json";
    for (AtomicFile::Fault fault :
         {AtomicFile::Fault::Write, AtomicFile::Fault::Sync, AtomicFile::Fault::Rename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        ASSERT_TRUE(AtomicFile::Write(file, "old"));
        engine::LogCapture log;
        AtomicFile::FailNextWriteForTests(fault);
        EXPECT_FALSE(AtomicFile::Write(file, "new"));
        EXPECT_EQ(AtomicFile::Read(file), "old");
        EXPECT_EQ(FileNames(), std::set<std::string>{"save.json"});
        EXPECT_EQ(log.Count("AtomicFile"), 1);

        AtomicFile::FailNextWriteForTests(fault);
        EXPECT_FALSE(AtomicFile::CreateNew(folder() / "new.key", "k", 0600));
        EXPECT_EQ(FileNames(), std::set<std::string>{"save.json"});
    }
    // A folder that does not exist fails the same way, without a fault being asked for.
    engine::LogCapture log;
    EXPECT_FALSE(AtomicFile::Write(folder() / "missing" / "save.json", "x"));
    EXPECT_EQ(log.Count("AtomicFile"), 1);
}

TEST_F(AtomicFileTest, ModesAndExclusiveCreation) {
    const fs::path key = folder() / "secret.key";
    ASSERT_TRUE(AtomicFile::CreateNew(key, "one", 0600));
    EXPECT_EQ(ModeOf(key), 0600u);
    engine::LogCapture log;
    EXPECT_FALSE(AtomicFile::CreateNew(key, "two", 0600));
    EXPECT_EQ(AtomicFile::Read(key), "one");
    EXPECT_TRUE(log.lines().empty()) << "losing the creation race is not an error";

    ASSERT_TRUE(AtomicFile::Write(key, "three", 0600));
    EXPECT_EQ(ModeOf(key), 0600u);
    const fs::path plain = folder() / "plain.txt";
    ASSERT_TRUE(AtomicFile::Write(plain, "x"));
    EXPECT_EQ(ModeOf(plain) & 0711, 0600u) << "owner read-write, never executable";
    EXPECT_EQ(FileNames(), (std::set<std::string>{"plain.txt", "secret.key"}));
}

TEST_F(AtomicFileTest, MoveAsideNeverOverwritesAnEarlierCopy) {
    const fs::path file = folder() / "prefs.json";
    ASSERT_TRUE(AtomicFile::Write(file, "broken 1"));
    EXPECT_EQ(AtomicFile::MoveAside(file), folder() / "prefs.json.corrupt");
    ASSERT_TRUE(AtomicFile::Write(file, "broken 2"));
    EXPECT_EQ(AtomicFile::MoveAside(file), folder() / "prefs.json.corrupt.1");
    EXPECT_EQ(AtomicFile::Read(folder() / "prefs.json.corrupt"), "broken 1");
    EXPECT_EQ(AtomicFile::Read(folder() / "prefs.json.corrupt.1"), "broken 2");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(AtomicFile::MoveAside(file), fs::path()) << "nothing to keep";
}
