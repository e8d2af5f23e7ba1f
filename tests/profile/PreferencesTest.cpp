// The game's preference keys: defaults, which store holds the secrets, and which writes reach the
// disk at once.

#include "profile/Preferences.h"

#include <gtest/gtest.h>

#include "platform/PlayerPrefs.h"
#include "platform/ProtectedStorage.h"
#include "profile/ProfileFixture.h"

class PreferencesTest : public ProfileTest {};

TEST_F(PreferencesTest, AbsentKeysReadAsTheTableDefaults) {
    // The calls below pass no fallback, so the values come from the table of defaults and not from
    // the caller.
    const std::pair<const char*, int> defaults[] = {
        {Preferences::QRV_SIGNIN, 1},   {Preferences::QRV_REVIEW, 2},        {Preferences::QRV_SOUND, 1},
        {Preferences::QRV_SOUND_BG, 1}, {Preferences::QRV_EFFECT, 1},        {Preferences::QRV_BALL_SPEED, 0},
        {Preferences::PLAY_TIME, 0},    {Preferences::STAT_RUBY_CONSUME, 0},
    };
    for (auto [key, value] : defaults) EXPECT_EQ(Preferences::GetInt(key), value) << key;
    // Here the caller supplies the fallback, and it is returned for the absent key.
    EXPECT_EQ(Preferences::GetInt(Preferences::QRV_LANGUAGE, 7), 7);
}

TEST_F(PreferencesTest, SecretsLiveOnlyInProtectedStorage) {
    Preferences::SetString(Preferences::QRV_TOKEN, "tok-SECRET");
    Preferences::SetString(Preferences::QRV_SIGNIN_ID, "code,uid-SECRET");
    Preferences::SetString(Preferences::QRV_USER_ID, "g1");
    // Puts both stores on disk, so that the file checks below look at what was really written.
    Preferences::Flush();
    EXPECT_FALSE(PlayerPrefs::HasKey(Preferences::QRV_TOKEN));
    EXPECT_EQ(ProtectedStorage::GetString(Preferences::QRV_TOKEN), "tok-SECRET");
    EXPECT_EQ(Preferences::GetString(Preferences::QRV_SIGNIN_ID), "code,uid-SECRET");
    // Neither file may hold the secrets as readable text, not even the one of the protected store.
    for (const char* file : {"prefs.json", "secure.dat"})
        EXPECT_EQ(data.Read(file).find("SECRET"), std::string::npos) << file;

    Preferences::DeleteKey(Preferences::QRV_TOKEN);
    EXPECT_FALSE(Preferences::HasKey(Preferences::QRV_TOKEN));
    Preferences::DeleteAll();
    // Reads the stores again from disk, which shows that DeleteAll removed the keys there and in
    // both stores, not just in memory.
    ReloadStores();
    EXPECT_FALSE(Preferences::HasKey(Preferences::QRV_SIGNIN_ID));
    EXPECT_FALSE(Preferences::HasKey(Preferences::QRV_USER_ID));
}

TEST_F(PreferencesTest, OnlyTheListedKeysAreFlushedAtOnce) {
    // Reload throws away what is only in memory, so a value that is still there afterwards had
    // already reached the disk when SetInt returned.
    for (const char* key :
         {Preferences::QRV_AGREE_INFO, Preferences::QRV_RESUME, Preferences::QRV_LOGIN,
          Preferences::QRV_ITEM30, Preferences::PLAY_TIME, Preferences::STAT_RUBY_CONSUME}) {
        Preferences::SetInt(key, 5);
        PlayerPrefs::Reload();  // a crash right after the write
        EXPECT_EQ(PlayerPrefs::GetInt(key, 0), 5) << key;
    }
    // The opposite case: no flush follows the write, so Reload loses it. The data folder starts
    // empty, so the key is then absent altogether.
    for (const char* key :
         {Preferences::QRV_SOUND, Preferences::QRV_BALL_SPEED, Preferences::STAT_ITEM_COUNT}) {
        Preferences::SetInt(key, 5);
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::HasKey(key), false) << key << " waits for the store's own flush";
    }
}
