/*
 * Checks a key-value store that keeps its values in memory and writes them to prefs.json on Save
 * or at a normal exit. The tests change values through the static interface, then call Restart to
 * discard the memory and see what the file really holds. Others write the file directly, to show
 * how foreign, damaged or mistyped content is read and what the next save does with it. Static
 * state is shared by all of them, so each relies on the fixture's fresh folder and reload.
 */
#include "platform/PlayerPrefs.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "PlatformFolderTest.h"
#include "engine/core/Log.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

class PlayerPrefsTest : public PlatformFolderTest {
  protected:
    fs::path prefsFile() const { return folder() / "prefs.json"; }
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartOnlyOnceSaved) {
    // Run twice, because the Restart after the first run throws its values away.
    auto write = [] {
        PlayerPrefs::SetInt("QRV_SIGNIN", 0);
        // This is the smallest 32-bit int. It is written as a subtraction because 2147483648 does
        // not fit an int, so negating it would not be an int expression.
        PlayerPrefs::SetInt("PLAY_TIME", -2147483647 - 1);
        PlayerPrefs::SetFloat("whole", 2.0f);
        PlayerPrefs::SetFloat("fraction", 0.1f);
        PlayerPrefs::SetString("QRV_USER_ID", "g123456");
        PlayerPrefs::SetString("empty", "");
        PlayerPrefs::SetInt("dropped", 5);
        PlayerPrefs::DeleteKey("dropped");
    };
    write();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("QRV_SIGNIN")) << "nothing is written before Save";
    EXPECT_FALSE(fs::exists(prefsFile()));

    write();
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    // The default differs from the stored 0, so a lost key cannot pass for a saved one.
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SIGNIN", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("PLAY_TIME"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f) << "a whole float stays a float on disk";
    EXPECT_EQ(PlayerPrefs::GetFloat("fraction"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("QRV_USER_ID"), "g123456");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_FALSE(PlayerPrefs::HasKey("dropped"));

    PlayerPrefs::DeleteKey("QRV_USER_ID");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("QRV_USER_ID"));
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("QRV_SIGNIN"));
    // Comparing the whole folder also shows that saving leaves no temporary file behind.
    EXPECT_EQ(FileNames(), std::set<std::string>{"prefs.json"});
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreSavedAtExit) {
    // The block runs in a child process, so the value never enters this process's memory. The read
    // after Restart can only find it in the file written during the child's exit.
    EXPECT_EXIT(
        {
            PlayerPrefs::SetInt("QRV_STAGE", 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_STAGE"), 1);
}

TEST_F(PlayerPrefsTest, AGetterOfTheWrongTypeReturnsItsDefault) {
    // Nothing is converted between types: 3 is not read as a float, nor the text 7 as a number.
    // The big value is 2 to the power 32, which must give the default and not be cut down to 0.
    ASSERT_TRUE(AtomicFile::Write(prefsFile(), R"({"int": 3, "float": 1.5, "string": "7", "big": 4294967296,
                                                  "flag": true, "list": [1]})"));
    PlayerPrefs::SetInt("replaced", 1);
    PlayerPrefs::SetString("replaced", "now text");
    for (const char* key : {"int", "float", "string", "big", "flag", "list", "replaced", "absent"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), k == "int" ? 3 : -1);
        EXPECT_EQ(PlayerPrefs::GetFloat(key, -1.0f), k == "float" ? 1.5f : -1.0f);
        const char* text = k == "string" ? "7" : k == "replaced" ? "now text" : "default";
        EXPECT_EQ(PlayerPrefs::GetString(key, "default"), text);
        EXPECT_EQ(PlayerPrefs::HasKey(key), k != "absent");
    }
    // Values of kinds the store does not use are kept, not dropped, when it saves.
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_TRUE(PlayerPrefs::HasKey("flag"));
    EXPECT_TRUE(PlayerPrefs::HasKey("list"));
}

TEST_F(PlayerPrefsTest, ACorruptFileIsKeptUntilTheNextSaveAndThenBackedUp) {
    const std::string broken = "{\"QRV_SIGNIN\": 1, \"QRV_USER_ID\": \"g12";
    ASSERT_TRUE(AtomicFile::Write(prefsFile(), broken));
    engine::LogCapture log;
    // The readable start of the file says 1, but nothing is salvaged from it, so the default 7
    // comes back.
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SIGNIN", 7), 7);
    EXPECT_EQ(log.Count("PlayerPrefs"), 1);
    EXPECT_FALSE(log.Contains("g12")) << "the file's text is not logged";

    PlayerPrefs::SetInt("QRV_SOUND", 0);
    Restart();  // a run that changed something but never saved
    EXPECT_EQ(AtomicFile::Read(prefsFile()), broken);

    PlayerPrefs::SetInt("QRV_SOUND", 0);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(AtomicFile::Read(folder() / "prefs.json.corrupt"), broken);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SOUND", 1), 0);

    // A second incident gets a backup of its own.
    ASSERT_TRUE(AtomicFile::Write(prefsFile(), "[]"));
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("QRV_SOUND"));
    ASSERT_TRUE(PlayerPrefs::Save()) << "an explicit save repairs the file even without changes";
    EXPECT_EQ(AtomicFile::Read(folder() / "prefs.json.corrupt"), broken);
    EXPECT_EQ(AtomicFile::Read(folder() / "prefs.json.corrupt.1"), "[]");
    EXPECT_EQ(FileNames(),
              (std::set<std::string>{"prefs.json", "prefs.json.corrupt", "prefs.json.corrupt.1"}));
}

TEST_F(PlayerPrefsTest, AFailedSaveKeepsTheChangesForTheNextTry) {
    PlayerPrefs::SetInt("QRV_REVIEW", 0);
    AtomicFile::FailNextWriteForTests(AtomicFile::Fault::Rename);
    EXPECT_FALSE(PlayerPrefs::Save());
    // Nothing is set again in between, so the second save succeeds with the value only if the
    // failed one left it marked as unsaved.
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_REVIEW", 2), 0);
}

TEST_F(PlayerPrefsTest, ValuesJsonCannotHoldDoNotBreakSaving) {
    engine::LogCapture log;
    // JSON has no notation for NaN or infinity. Both are turned down when set, with one log line
    // each, so they never reach the file.
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetFloat("inf", INFINITY);
    EXPECT_FALSE(PlayerPrefs::HasKey("nan"));
    EXPECT_FALSE(PlayerPrefs::HasKey("inf"));
    EXPECT_EQ(log.Count("PlayerPrefs"), 2);

    PlayerPrefs::SetString("bytes", "ok \xFF\xFE");
    PlayerPrefs::SetString("\xC0key", "v");
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    // Neither FF nor FE can occur in UTF-8. Each is replaced by U+FFFD, which is the three bytes
    // EF BF BD, so the two bad bytes become six.
    EXPECT_EQ(PlayerPrefs::GetString("bytes"), "ok \xEF\xBF\xBD\xEF\xBF\xBD");
}
