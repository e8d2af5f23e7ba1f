#pragma once
// The device-tools wrapper: the installation's short identifier and the device's locale.
//
// The short identifier is ten characters from A-Z and 0-9, drawn from the system's secure random
// source the first time it is asked for and kept under "QRV_UUID" in the preference store (which is
// flushed at once). It stays the same for every later call until that key is deleted; the next call
// then issues a new one. The game uses it as a default nickname, so it only ever holds letters and
// digits.
//
// The locale comes from the environment (LC_ALL, then LC_MESSAGES, then LANG, in the POSIX form
// "ko_KR.UTF-8"); tests set it directly.
//
// Sharing on the desktop puts the title and text on the clipboard (with a window; otherwise it is
// logged); the social page is the setting "socialUrl", opened in the browser.

#include <optional>
#include <string>
#include <vector>

class DeviceTools {
  public:
    static constexpr const char* kShortIdKey = "QRV_UUID";
    static constexpr size_t kShortIdLength = 10;

    /// The stored short identifier, or a new one stored now.
    static std::string GetShortUniqueID();
    /// Lower-case ISO 639-1 language code of the device ("ko", "en"); "en" when the locale names none.
    static std::string LanguageCode();
    /// Whether the device language is Korean.
    static bool IsKorean();
    /// Upper-case ISO 3166-1 country code of the device ("KR", "US"); empty when the locale names none.
    static std::string NationalCode();

    /// Whether this build runs on the platform with game services: true in the Android build,
    /// false on the desktop (or what tests set).
    static bool IsGameServicesPlatform();
    /// Answers IsGameServicesPlatform with `answer` instead of the build's own; nullopt returns to it.
    static void SetGameServicesPlatformForTests(std::optional<bool> answer);
    /// Shares `text` under `title` (the desktop: the clipboard). Every share is remembered.
    static void Share(const std::string& title, const std::string& text);
    /// Shares made in this run, oldest first, as "title\ntext".
    static const std::vector<std::string>& Shared();
    /// Opens the game's social-network page.
    static void OpenSocialPage();

    /// Uses `posixLocale` (e.g. "ko_KR.UTF-8") instead of the environment; nullopt returns to it.
    static void SetLocaleForTests(std::optional<std::string> posixLocale);
};
