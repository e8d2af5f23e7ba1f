/*
 * Checks where the data folder is placed and how arbitrary names become file names inside it. The
 * environment is replaced for the length of a test and points into the test's own folder, so the
 * user's real data stays out of reach. Asking for the path also creates the folder, so the tests
 * look at the result on disk as well as at the returned value. For names, each case is written to
 * its own file and read back after the last write, which would reveal two names sharing one file.
 */
#include "PlatformFolderTest.h"
#include "ScopedEnv.h"
#include "engine/core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"

namespace fs = std::filesystem;

using DataFolderTest = PlatformFolderTest;

TEST_F(DataFolderTest, ChoosesSetPathThenEnvironmentThenXdgThenHome) {
    ScopedEnv dataDir("BRICKVOLLEY_DATA_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    // The last fallback is redirected too, so the final case does not create folders in the real
    // home.
    ScopedEnv home("HOME", (folder() / "home").string());
    const fs::path chosen = folder() / "chosen" / "deeper";

    DataFolder::SetPath(chosen);
    // Set after SetPath, to show that an explicit choice outranks the variable.
    dataDir.Set((folder() / "env").string());
    EXPECT_EQ(DataFolder::Path(), chosen);

    // An empty path drops the explicit choice and has the folder worked out again. It is repeated
    // after each change of the environment below.
    DataFolder::SetPath({});
    EXPECT_EQ(DataFolder::Path(), folder() / "env");

    dataDir.Set(std::nullopt);
    xdg.Set((folder() / "xdg").string());
    DataFolder::SetPath({});
    EXPECT_EQ(DataFolder::Path(), folder() / "xdg" / "brickvolley");

    // The XDG rules call for absolute paths, so a relative value counts as unset and the choice
    // falls through to HOME.
    xdg.Set("relative/ignored");
    DataFolder::SetPath({});
    EXPECT_EQ(DataFolder::Path(), folder() / "home" / ".local" / "share" / "brickvolley");

    // Every folder made on the way is private to the user.
    for (const fs::path& made :
         {chosen, chosen.parent_path(), folder() / "env", folder() / "xdg" / "brickvolley",
          folder() / "home" / ".local", folder() / "home" / ".local" / "share" / "brickvolley"})
        EXPECT_EQ(ModeOf(made), 0700u) << made;
    EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsLoggedAndEmpty) {
    dir.Write("file", "x");
    // "file" is a regular file, so no folder can be created beneath it, whatever the user's
    // rights.
    DataFolder::SetPath(folder() / "file" / "sub");
    engine::LogCapture log;
    EXPECT_TRUE(DataFolder::Path().empty());
    EXPECT_EQ(log.Count("DataFolder"), 1);
    // The preferences still work for this run; they just cannot be saved.
    PlayerPrefs::SetInt("x", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    // Still one line after the failed Save: the unusable folder is reported once, not at each
    // attempt to use it.
    EXPECT_EQ(log.Count("DataFolder"), 1);
}

// A name and the exact file name it should give. Names that are too long once escaped leave
// expected empty, as their shortened form is not spelled out.
struct SafeNameCase {
    std::string name;
    std::string expected;  // empty: only the general rules are checked
};

TEST_F(DataFolderTest, SafeFileNamesStayInsideTheFolderAndNeverCollide) {
    // Bytes other than ASCII letters, digits, dot, dash and underscore become % and two hex
    // digits, and a dot is escaped only in first place: ".." gives "%2E.". The limit of 200
    // applies after escaping, so 100 slashes, 300 characters once escaped, have to be shortened.
    const std::vector<SafeNameCase> cases = {
        {"MAIN", "MAIN"},
        {"g123456", "g123456"},
        {"a.b-c_d", "a.b-c_d"},
        {"", "%"},
        {"..", "%2E."},
        {".", "%2E"},
        {"../x", "%2E.%2Fx"},
        {"a/b", "a%2Fb"},
        {"/etc/passwd", "%2Fetc%2Fpasswd"},
        {"a\\b", "a%5Cb"},
        {".hidden", "%2Ehidden"},
        {"a%2Fb", "a%252Fb"},  // the escape character is escaped, so this differs from "a/b"
        {std::string("a\0b", 3), "a%00b"},
        {"tab\t\n", "tab%09%0A"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
        {"with space", "with%20space"},
        {"~1", "%7E1"},
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(201, 'a'), ""},
        {std::string(300, 'a'), ""},
        {std::string(300, 'a') + "b", ""},
        {std::string(100, '/'), ""},
        {std::string(99, '/') + "a", ""},
        {std::string(120, '\xF0'), ""},
        // A shortened name used as a name of its own must not meet the name it was made from.
        {DataFolder::SafeFileName(std::string(300, 'a')), ""},
    };
    std::set<std::string> produced;
    for (const SafeNameCase& c : cases) {
        const std::string safe = DataFolder::SafeFileName(c.name);
        if (!c.expected.empty()) {
            EXPECT_EQ(safe, c.expected) << "name: " << c.name;
        }
        EXPECT_FALSE(safe.empty());
        EXPECT_LE(safe.size(), 200u) << c.name;
        EXPECT_NE(safe.front(), '.') << c.name;
        // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative. The
        // range shuts out spaces, control characters and non-ASCII bytes.
        for (unsigned char ch : safe) EXPECT_TRUE(ch > 0x20 && ch < 0x7F && ch != '/' && ch != '\\') << safe;
        produced.insert(safe);

        const fs::path file = DataFolder::FileFor(c.name, ".json");
        EXPECT_EQ(file.parent_path(), folder()) << c.name;
        EXPECT_EQ(file.filename().string(), safe + ".json");
        EXPECT_TRUE(AtomicFile::Write(file, c.name)) << c.name;
    }
    // A set keeps equal strings once, so a single collision would make it smaller than the list of
    // cases.
    EXPECT_EQ(produced.size(), cases.size());
    // Each name really got a file of its own.
    EXPECT_EQ(FileNames().size(), cases.size());
    // Read back after the last write: each file holds its original name, so one overwritten by a
    // later case would show the wrong text.
    for (const SafeNameCase& c : cases)
        EXPECT_EQ(AtomicFile::Read(DataFolder::FileFor(c.name, ".json")), c.name);
}
