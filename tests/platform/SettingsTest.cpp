/*
 * Exercises the layered lookup of settings: a defaults file, then settings.json in the data
 * folder, then the file named by an environment variable, with later layers winning key by key. A
 * test writes the layer files, points the variables at them, and calls Reload so that the next
 * getter reads the files again. The getters take a fallback that differs from the expected value
 * in many checks, so an absent or rejected key shows up as a failure.
 */
#include "platform/Settings.h"

#include "PlatformFolderTest.h"
#include "ScopedEnv.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

class SettingsTest : public PlatformFolderTest {
  protected:
    // Defaults from a test assets folder, so the layers can be told apart.
    void SetUp() override {
        PlatformFolderTest::SetUp();
        dir.Write(
            "assets/config/settings.json",
            R"({"a": "default", "b": "default", "c": "default", "count": 3, "ratio": 0.5, "flag": false})");
        Settings::Reload();
    }

    // The path is set before the file exists; SetUp writes it afterwards. ScopedEnv puts the old
    // values back when the fixture is destroyed, so the variables do not leak into other tests.
    ScopedEnv assets{"BRICKVOLLEY_ASSETS", dir.file("assets")};
    ScopedEnv overrides{"BRICKVOLLEY_SETTINGS", std::nullopt};
};

using ShippedSettingsTest = PlatformFolderTest;

TEST_F(ShippedSettingsTest, TheDefaultsHaveEveryKeyWithItsType) {
    ScopedEnv assets("BRICKVOLLEY_ASSETS", std::nullopt);
    ScopedEnv overrides("BRICKVOLLEY_SETTINGS", std::nullopt);
    Settings::Reload();
    engine::LogCapture log;
    for (const char* key :
         {"gameServerHost", "timeServerHost", "packageIdentifier", "leaderboardWeekly", "leaderboardManually",
          "authSecret", "helpUrl", "privacyUrl", "termsUrl", "storeUrl"})
        EXPECT_FALSE(Settings::GetString(key).empty()) << key;
    EXPECT_EQ(Settings::GetString("caFile", "x"), "");
    // The fallback is the opposite of the expected value, so this passes only if the key is
    // present and a boolean.
    EXPECT_FALSE(Settings::GetBool("economicArea", true));
    EXPECT_EQ(Settings::GetInt("randomSeed", -1), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, LaterLayersOverrideKeyByKey) {
    dir.Write("settings.json", R"({"b": "data", "c": "data", "extra": 1})");
    dir.Write("env.json", R"({"c": "env", "count": -9, "ratio": 2})");
    overrides.Set(dir.file("env.json"));
    Settings::Reload();
    EXPECT_EQ(Settings::GetString("a"), "default");
    EXPECT_EQ(Settings::GetString("b"), "data");
    EXPECT_EQ(Settings::GetString("c"), "env");
    // The env layer wins for c although the data layer also sets it, while b, which env.json
    // leaves out, keeps the data value.
    EXPECT_EQ(Settings::GetInt("count"), -9) << "a negative number may set a positive default";
    EXPECT_EQ(Settings::GetFloat("ratio"), 2.0f) << "a whole number may set a fraction";
    // The key has no default, so a layer may add keys as well as replace them.
    EXPECT_EQ(Settings::GetInt("extra"), 1);

    Settings::SetForTests("a", "test");
    EXPECT_EQ(Settings::GetString("a"), "test");
    // Reload also drops values set by SetForTests, which brings back the default.
    Settings::Reload();
    EXPECT_EQ(Settings::GetString("a"), "default");
}

TEST_F(SettingsTest, TypeRulesOfTheGetters) {
    // This is 2^32, one more than 32 bits can hold. Cut down to an int it would read as 0, so
    // getting the fallback -1 shows that the range is checked.
    Settings::SetForTests("big", 4294967296LL);
    EXPECT_EQ(Settings::GetInt("a", -1), -1);
    EXPECT_EQ(Settings::GetInt("ratio", -1), -1);
    EXPECT_EQ(Settings::GetInt("big", -1), -1);
    EXPECT_EQ(Settings::GetFloat("count"), 3.0f);
    EXPECT_EQ(Settings::GetString("count", "x"), "x");
    EXPECT_EQ(Settings::GetBool("count", true), true);
    EXPECT_EQ(Settings::GetBool("flag", true), false);
    EXPECT_FALSE(Settings::Has("absent"));
}

TEST_F(SettingsTest, BadLayersAreLoggedOnceAndSkipped) {
    struct Case {
        const char* what;
        const char* dataLayer;  // nullptr: no file
        const char* envLayer;   // nullptr: no variable; "" : names a missing file
        std::string b, c;
        int logLines;
    };
    // A file that cannot be used costs one log line and the other layers still apply. With wrong
    // types the file itself is readable, so each of its three bad keys is rejected and logged by
    // itself: b is no string, count is no whole number and flag is no boolean.
    const Case cases[] = {
        {"data layer not JSON", "{\"b\": \"data\"", R"({"c": "env"})", "default", "env", 1},
        {"data layer an array", "[1, 2]", nullptr, "default", "default", 1},
        {"env layer not JSON", R"({"b": "data"})", "{{", "data", "default", 1},
        {"env file missing", R"({"b": "data"})", "", "data", "default", 1},
        {"wrong types", R"({"b": 5, "count": 2.5, "flag": 1})", R"({"c": "env"})", "default", "env", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's file, so a case without a data layer really has none. A
        // leftover env.json does no harm, because the variable decides whether it is read.
        fs::remove(folder() / "settings.json");
        if (c.dataLayer) dir.Write("settings.json", c.dataLayer);
        if (c.envLayer) dir.Write("env.json", c.envLayer);
        overrides.Set(c.envLayer
                          ? std::optional<std::string>(dir.file(*c.envLayer ? "env.json" : "none.json"))
                          : std::nullopt);
        Settings::Reload();
        // The capture starts after Reload yet still sees the load messages, because the files are
        // read by the first getter. The later getters must add no further lines.
        engine::LogCapture log;
        EXPECT_EQ(Settings::GetString("b"), c.b);
        EXPECT_EQ(Settings::GetString("c"), c.c);
        EXPECT_EQ(Settings::GetInt("count"), 3);
        EXPECT_EQ(Settings::GetBool("flag", true), false);
        EXPECT_EQ(log.Count("Settings"), c.logLines);
    }
}

TEST_F(SettingsTest, SecretsInABrokenFileNeverReachTheLog) {
    // The value lacks its closing quote, so the string runs on to the quote before caFile and
    // parsing fails just after it. An error message that quoted the nearby input would leak the
    // value.
    dir.Write("settings.json", R"({"authSecret": "s3cr3t-value, "caFile": 12})");
    Settings::Reload();
    engine::LogCapture log;
    EXPECT_EQ(Settings::GetString("a"), "default");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.find("s3cr3t"), std::string::npos) << log.lines()[0].text;

    // This file parses, but a string cannot replace the numeric default. The message about the
    // mismatch must not show the rejected value either.
    dir.Write("settings.json", R"({"count": "s3cr3t-value"})");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("count"), 3);
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;
}

TEST_F(SettingsTest, DefaultsFallBackToTheSourceAssets) {
    // The variable still names the test folder, but without a file there the path falls back to
    // the source assets. Key a exists only in the test defaults, so its absence proves the switch.
    fs::remove(dir.file("assets/config/settings.json"));
    EXPECT_EQ(Settings::DefaultsFile(), fs::path(BV_SOURCE_ASSETS) / "config" / "settings.json");
    Settings::Reload();
    EXPECT_FALSE(Settings::Has("a"));
    EXPECT_TRUE(Settings::Has("gameServerHost"));
}
