// Bad files in the data folder, through the real stores: a number beyond double range, nesting
// that would overflow the stack when saved again, a FIFO and a link to /dev/zero (reads that never
// end), and a file far too large. Each store logs one line naming the file (never its text), reads
// as empty, keeps the file until its next save, and that save moves it aside.

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "PlatformFolderTest.h"
#include "engine/core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/JsonFile.h"

namespace fs = std::filesystem;

namespace {
// One kind of bad file. make puts it at the given path, so the same table serves whichever store
// is being tested, and name ends up in the test's name.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool keptAsIs;  // a copy of the original bytes is what the move aside leaves
};

// Builds an object whose one value is the given number of nested arrays. The object counts as a
// level as well, so deeplyNested(63) is 64 levels deep.
std::string deeplyNested(int levels) {
    return "{\"QRV_STAGE\": " + std::string(static_cast<size_t>(levels), '[') +
           std::string(static_cast<size_t>(levels), ']') + "}";
}

// The last entry is valid JSON, an empty object padded with 2097152 spaces, so nothing but its
// size can get it refused. 1e999 is well-formed too, but a double ends near 1.8e308.
const BadFile kBadFiles[] = {
    {"number out of range", [](const fs::path& p) { AtomicFile::Write(p, R"({"QRV_STAGE": 1e999})"); }, true},
    {"100000 levels deep", [](const fs::path& p) { AtomicFile::Write(p, deeplyNested(100000)); }, true},
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
    {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
    {"2 MiB", [](const fs::path& p) { AtomicFile::Write(p, "{" + std::string(2u << 20, ' ') + "}"); }, true},
};

// GoogleTest finds this overload by argument type and prints the name, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const BadFile& f, std::ostream* os) {
    *os << f.name;
}

class BadDataFileTest : public PlatformFolderTest, public ::testing::WithParamInterface<BadFile> {};
}  // namespace

TEST_P(BadDataFileTest, PreferencesStartEmptyAndTheFileIsMovedAsideAtTheNextSave) {
    const fs::path file = folder() / "prefs.json";
    GetParam().make(file);
    // Capture begins before the first access, since that is when the file is read and the
    // complaint logged.
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_STAGE", 5), 5);
    EXPECT_TRUE(PlayerPrefs::WasUnreadable());
    // Two questions have been asked by now, yet there is one line: the bad file is reported once,
    // not at each access.
    EXPECT_EQ(log.Count("prefs.json"), 1);
    EXPECT_FALSE(log.Contains("1e999")) << "the file's text is never logged";
    // symlink_status looks at the entry itself. Following the link would answer for /dev/zero,
    // which exists whatever the store has done.
    EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << "kept until the next save";

    PlayerPrefs::SetInt("QRV_SOUND", 0);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder() / "prefs.json.corrupt")));
    // Drops what is held in memory, so the values below have to come from the newly saved file.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SOUND", 1), 0);
    EXPECT_FALSE(PlayerPrefs::WasUnreadable());
}

TEST_P(BadDataFileTest, ProtectedStorageStartsEmptyAndMovesTheFileAside) {
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", "t0ken"));
    Restart();
    const fs::path file = folder() / "secure.dat";
    // The name must be free first, because mkfifo and create_symlink both fail on one that exists.
    fs::remove(file);
    GetParam().make(file);
    engine::LogCapture log;
    EXPECT_FALSE(ProtectedStorage::HasKey("QRV_TOKEN"));
    EXPECT_TRUE(ProtectedStorage::WasUnreadable());
    EXPECT_EQ(log.Count("secure.dat"), 1);
    // There is no separate save here: when SetString returns true, the bad file has been moved and
    // the new value written.
    ASSERT_TRUE(ProtectedStorage::SetString("QRV_TOKEN", "fresh"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder() / "secure.dat.corrupt")));
    Restart();
    EXPECT_EQ(ProtectedStorage::GetString("QRV_TOKEN"), "fresh");
}

TEST_P(BadDataFileTest, SettingsIgnoreTheFileAndKeepTheDefaults) {
    const fs::path file = folder() / "settings.json";
    const std::string defaultHost = Settings::GetString("timeServerHost");
    // A good file is tried first, to prove that this setting is really taken from it. Without
    // that, getting the default later could just mean the file is never looked at.
    ASSERT_TRUE(AtomicFile::Write(file, R"({"timeServerHost": "http://elsewhere"})"));
    Restart();
    ASSERT_EQ(Settings::GetString("timeServerHost"), "http://elsewhere");
    fs::remove(file);
    GetParam().make(file);
    Restart();
    // Capture starts after Restart, so the expected line has to come from the read below.
    engine::LogCapture log;
    EXPECT_EQ(Settings::GetString("timeServerHost"), defaultHost);
    EXPECT_EQ(log.Count("settings.json"), 1);
}

// GoogleTest accepts only letters, digits and underscores in these names, so other characters are
// replaced: "a link to /dev/zero" becomes "a_link_to__dev_zero".
INSTANTIATE_TEST_SUITE_P(Kinds, BadDataFileTest, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
    std::string n;
    for (char c : std::string(info.param.name)) n += std::isalnum(c) ? c : '_';
    return n;
});

TEST(JsonFileLoad, NamesTheFaultAndItsPlaceButNeverTheText) {
    TempDir dir;
    struct Case {
        std::string text;
        std::string problem;
    };
    // Bytes are counted from 1. In the first text 1e999 takes bytes 30 to 34, and its last byte is
    // reported. The second text is 23 bytes long and breaks off, so the fault is at byte 24, just
    // past its end. The third is 67 levels deep, and the depth is reported even though its
    // outermost value is an array.
    const Case cases[] = {
        {R"({"QRV_TOKEN": "s3cret", "n": 1e999})", "a number out of range at byte 34"},
        {R"({"QRV_TOKEN": "s3cret",)", "not valid JSON at byte 24"},
        {"[" + deeplyNested(65) + "]", "nested deeper than 64 levels"},
        {"[1, 2]", "the file does not hold a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const fs::path file = dir.file("f.json");
        ASSERT_TRUE(AtomicFile::Write(file, c.text));
        JsonFile::Loaded loaded = JsonFile::Load(file);
        EXPECT_EQ(loaded.status, JsonFile::Status::Bad);
        // The whole message is compared, so a piece of the file's text added to it would fail the
        // test.
        EXPECT_EQ(loaded.problem, c.problem);
        EXPECT_TRUE(loaded.object.empty());
    }
    // Nesting up to the cap still reads.
    ASSERT_TRUE(AtomicFile::Write(dir.file("f.json"), deeplyNested(63)));
    // 63 arrays inside the object make exactly 64 levels, the deepest nesting accepted.
    EXPECT_EQ(JsonFile::Load(dir.file("f.json")).status, JsonFile::Status::Ok);
}

TEST(AtomicFileRead, RefusesWhatIsNotARegularFileOrIsTooLarge) {
    TempDir dir;
    const fs::path fifo = dir.file("fifo"), big = dir.file("big");
    // Nothing ever writes to this FIFO, so a reader that opened it in the ordinary blocking way
    // would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(AtomicFile::Write(big, std::string(1001, 'x')));
    engine::LogCapture log;
    EXPECT_EQ(AtomicFile::Read(fifo), std::nullopt);
    EXPECT_EQ(AtomicFile::Read("/dev/zero"), std::nullopt);
    EXPECT_EQ(AtomicFile::Read(big, 1000), std::nullopt);
    // The limit is inclusive: 1001 bytes are refused at a limit of 1000 and read in full at 1001.
    EXPECT_EQ(AtomicFile::Read(big, 1001), std::string(1001, 'x'));
    EXPECT_EQ(log.Count("not a regular file"), 2);
    EXPECT_EQ(log.Count("larger than 1000 bytes"), 1);
}
