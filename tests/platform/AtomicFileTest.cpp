/*
 * Checks that a file is replaced whole or not at all, on real files in a folder belonging to each
 * test. Three kinds of evidence are combined: the bytes read back, the full list of names in the
 * folder, which would betray a leftover temporary, and the captured log. Failures that are hard to
 * provoke are requested just before the write that should suffer them. The order of the durable
 * steps is recorded as text. Later tests cover the clean-up when a folder is opened and the size
 * cap of an appended log.
 */
#include "platform/AtomicFile.h"

#include <chrono>
#include <vector>

#include "PlatformFolderTest.h"
#include "engine/core/Log.h"
#include "platform/RotatingLog.h"

namespace fs = std::filesystem;

using AtomicFileTest = PlatformFolderTest;

TEST_F(AtomicFileTest, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    const fs::path file = folder() / "save.json";
    engine::LogCapture log;
    EXPECT_EQ(AtomicFile::Read(file), std::nullopt);
    ASSERT_TRUE(AtomicFile::Write(file, "first version, longer than the second"));
    // The length is given because the text holds a NUL: without it the string would end after
    // "sec". Being shorter than the first version, it would also show any old bytes left at the
    // end.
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
        // Sets the old content again for each fault. Its success also shows that a requested fault
        // hits one write and is then used up.
        ASSERT_TRUE(AtomicFile::Write(file, "old"));
        // Made anew in each round and after the good write, so the count below belongs to the
        // failed write alone.
        engine::LogCapture log;
        AtomicFile::FailNextWriteForTests(fault);
        EXPECT_FALSE(AtomicFile::Write(file, "new"));
        EXPECT_EQ(AtomicFile::Read(file), "old");
        EXPECT_EQ(FileNames(), std::set<std::string>{"save.json"});
        EXPECT_EQ(log.Count("AtomicFile"), 1);

        // The fault has to be requested again, as the failed Write has consumed it. CreateNew must
        // then leave neither its target nor a temporary.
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
    // CreateNew refuses a name that exists and leaves its content alone, so of two creators the
    // first one wins. Write, used further down, does replace the file.
    EXPECT_FALSE(AtomicFile::CreateNew(key, "two", 0600));
    EXPECT_EQ(AtomicFile::Read(key), "one");
    EXPECT_TRUE(log.lines().empty()) << "losing the creation race is not an error";

    ASSERT_TRUE(AtomicFile::Write(key, "three", 0600));
    EXPECT_EQ(ModeOf(key), 0600u);
    const fs::path plain = folder() / "plain.txt";
    ASSERT_TRUE(AtomicFile::Write(plain, "x"));
    // The mask drops the read and write bits of group and others, which depend on the umask. Both
    // 0600 and 0644 give 0600 here, while 0755 gives 0711 and fails.
    EXPECT_EQ(ModeOf(plain) & 0711, 0600u) << "owner read-write, never executable";
    EXPECT_EQ(FileNames(), (std::set<std::string>{"plain.txt", "secret.key"}));
}

TEST_F(AtomicFileTest, MoveAsideNeverOverwritesAnEarlierCopy) {
    const fs::path file = folder() / "prefs.json";
    ASSERT_TRUE(AtomicFile::Write(file, "broken 1"));
    EXPECT_EQ(AtomicFile::MoveAside(file), folder() / "prefs.json.corrupt");
    ASSERT_TRUE(AtomicFile::Write(file, "broken 2"));
    // The plain .corrupt name is taken by the first copy, so the second gets a number. The
    // returned path tells the caller where the file went.
    EXPECT_EQ(AtomicFile::MoveAside(file), folder() / "prefs.json.corrupt.1");
    EXPECT_EQ(AtomicFile::Read(folder() / "prefs.json.corrupt"), "broken 1");
    EXPECT_EQ(AtomicFile::Read(folder() / "prefs.json.corrupt.1"), "broken 2");
    EXPECT_FALSE(fs::exists(file));
    // After two moves the original name is free, and an empty path reports that there was no file
    // to move.
    EXPECT_EQ(AtomicFile::MoveAside(file), fs::path()) << "nothing to keep";
}

// Durability cannot be seen through the file system of a running machine (the page cache hides a
// missing flush), so the write path reports its durable steps and the test checks their order.
TEST_F(AtomicFileTest, EveryWriteIsFlushedBeforeItIsPublishedAndTheFolderAfter) {
    std::vector<std::string> steps;
    AtomicFile::RecordStepsForTests(&steps);
    // The results are kept and asserted only after recording has stopped. An ASSERT in between
    // would leave the test early, with the recorder still pointing at the local vector.
    const bool written = AtomicFile::Write(folder() / "MAIN.json", "{}");
    PlayerPrefs::SetInt("QRV_SOUND", 0);
    const bool saved = PlayerPrefs::Save();
    const bool created = AtomicFile::CreateNew(folder() / "secure.key", "k", 0600);
    AtomicFile::RecordStepsForTests(nullptr);
    ASSERT_TRUE(written && saved && created);

    // Three writes of three steps each: flush the temporary, publish it, flush the folder.
    ASSERT_EQ(steps.size(), 9u) << ::testing::PrintToString(steps);
    const std::string folderName = folder().filename().string();
    // The index stands at the first step of each write: 0 for MAIN.json, 3 for prefs.json and 6
    // for secure.key.
    for (size_t i = 0; i < steps.size(); i += 3) {
        const std::string target = i == 0 ? "MAIN.json" : i == 3 ? "prefs.json" : "secure.key";
        SCOPED_TRACE(target);
        // "flush .<target>.tmp-xxxxxxxx", "publish .<target>.tmp-xxxxxxxx as <target>", "flush folder"
        const std::string temp = steps[i].substr(std::string("flush ").size());
        EXPECT_TRUE(AtomicFile::IsTemporaryName(temp)) << steps[i];
        EXPECT_TRUE(temp.starts_with("." + target + ".tmp-")) << steps[i];
        // The name taken from the flush step has to appear here too, so the file that is published
        // is the one whose bytes were flushed.
        EXPECT_EQ(steps[i + 1], "publish " + temp + " as " + target);
        EXPECT_EQ(steps[i + 2], "flush folder " + folderName);
    }
}

TEST_F(AtomicFileTest, TemporariesLeftByACrashAreRemovedWhenTheFolderIsOpened) {
    const fs::path stale = folder() / ".prefs.json.tmp-0a1b2c3d",
                   fresh = folder() / ".MAIN.json.tmp-99aa00ff";
    // Near misses that must survive: the first has a suffix that is not hexadecimal, the second
    // lacks the leading dot, the third is an ordinary file.
    const fs::path notOurs[] = {folder() / ".prefs.json.tmp-notmine", folder() / "prefs.json.tmp-0a1b2c3d",
                                folder() / "notes.txt"};
    for (const fs::path& p : {stale, fresh}) ASSERT_TRUE(AtomicFile::Write(p, "half a save"));
    for (const fs::path& p : notOurs) ASSERT_TRUE(AtomicFile::Write(p, "kept"));
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The near misses are aged along with the stale file, so it is their names that save them and
    // not their age. The fresh temporary keeps its current time.
    for (const fs::path& p : {stale, notOurs[0], notOurs[1], notOurs[2]}) fs::last_write_time(p, past);

    engine::LogCapture log;
    DataFolder::SetPath(folder());  // what a new run does
    ASSERT_EQ(DataFolder::Path(), folder());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh)) << "a young one may be a write in progress elsewhere";
    for (const fs::path& p : notOurs) EXPECT_TRUE(fs::exists(p)) << p;
    // One line for the one file removed; the files that stay are not reported.
    EXPECT_EQ(log.Count("interrupted write"), 1);
}

TEST_F(AtomicFileTest, AnAppendedLogRotatesAtItsCap) {
    const fs::path file = folder() / "analytics.jsonl";
    const std::string line(99, 'x');  // 100 bytes with its line feed
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(RotatingLog::AppendLine(file, line, 1000));
    EXPECT_EQ(fs::file_size(file), 500u);
    EXPECT_EQ(fs::file_size(folder() / "analytics.jsonl.1"), 1000u);
    EXPECT_EQ(FileNames(), (std::set<std::string>{"analytics.jsonl", "analytics.jsonl.1"}));
}
