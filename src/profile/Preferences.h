#pragma once
// Every preference key the game uses, with its default, where it lives and when it is flushed.
//
// Small settings and flags live in the platform preference store (PlayerPrefs), except the two
// secrets "QRV_TOKEN" and "QRV_SIGNIN_ID", which live in the encrypted ProtectedStorage (written
// to disk at once). The store is flushed right after a write of "QRV_SIGNIN_ID", "QRV_UUID",
// "QRV_AGREE_INFO", "QRV_RESUME", the once-only analytics flags, STAT_RUBY_CONSUME and
// "PLAY_TIME"; other writes are left to the store's own flushing (at exit or the next flush).
// Absent keys read as the table's default.

#include <string>
#include <string_view>

class Preferences {
  public:
    static constexpr const char* QRV_USER_ID = "QRV_USER_ID";
    static constexpr const char* QRV_TOKEN = "QRV_TOKEN";
    static constexpr const char* QRV_SIGNIN = "QRV_SIGNIN";
    static constexpr const char* QRV_SIGNIN_ID = "QRV_SIGNIN_ID";
    static constexpr const char* QRV_UUID = "QRV_UUID";
    static constexpr const char* QRV_REVIEW = "QRV_REVIEW";
    static constexpr const char* QRV_LANGUAGE = "QRV_LANGUAGE";
    static constexpr const char* QRV_RESUME = "QRV_RESUME";
    static constexpr const char* QRV_SOUND = "QRV_SOUND";
    static constexpr const char* QRV_SOUND_BG = "QRV_SOUND_BG";
    static constexpr const char* QRV_EFFECT = "QRV_EFFECT";
    static constexpr const char* QRV_BALL_SPEED = "QRV_BALL_SPEED";
    static constexpr const char* QRV_STAGE = "QRV_STAGE";
    static constexpr const char* QRV_AGREE_INFO = "QRV_AGREE_INFO";
    static constexpr const char* QRV_LOGIN = "QRV_LOGIN";
    static constexpr const char* QRV_CI = "QRV_CI";
    static constexpr const char* QRV_TERMS = "QRV_TERMS";
    static constexpr const char* QRV_STAGE20 = "QRV_STAGE20";
    static constexpr const char* QRV_STAGE40 = "QRV_STAGE40";
    static constexpr const char* QRV_ITEM20 = "QRV_ITEM20";
    static constexpr const char* QRV_ITEM30 = "QRV_ITEM30";
    static constexpr const char* PLAY_TIME = "PLAY_TIME";
    static constexpr const char* STAT_RUBY_CONSUME = "STAT_RUBY_CONSUME";
    static constexpr const char* STAT_AD_INTER_COUNT = "STAT_AD_INTER_COUNT";
    static constexpr const char* STAT_AD_REWARD_COUNT = "STAT_AD_REWARD_COUNT";
    static constexpr const char* STAT_ITEM_COUNT = "STAT_ITEM_COUNT";

    /// The integer under `key`, or the table's default (0 for keys without one). "QRV_LANGUAGE"
    /// defaults to the device language, which only the localisation knows: pass it as `fallback`.
    static int GetInt(std::string_view key);
    static int GetInt(std::string_view key, int fallback);
    static void SetInt(std::string_view key, int value);
    /// Strings: from protected storage for the secret keys, else from the preference store.
    static std::string GetString(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    /// Clears every key of both stores and flushes.
    static void DeleteAll();
    /// Writes pending changes of the preference store to disk.
    static void Flush();

    /// Whether the key lives in protected storage.
    static bool IsProtected(std::string_view key);
    /// Whether a write of the key is flushed at once.
    static bool FlushesOnWrite(std::string_view key);
    /// The table's default of an integer key (0 when the table gives none).
    static int DefaultOf(std::string_view key);
};
