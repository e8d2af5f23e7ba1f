/*
 * Answers questions about the device from small local sources: an identifier kept in the
 * preference store, a locale split into language and country, and the build's own platform. Each
 * locale query reads and parses the locale afresh, so a change shows at the next call. The test
 * overrides sit behind one mutex and win over the real source while they are set. Shares are added
 * to a list held for the run and also go to the clipboard or the log.
 */
#include "platform/DeviceTools.h"

#include <SDL.h>

#include <openssl/rand.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Settings.h"
#include "platform/WebPage.h"

namespace {
std::mutex g_mutex;
std::optional<std::string> g_localeForTests;
std::optional<bool> g_gameServicesPlatformForTests;

std::string currentLocale() {
    std::lock_guard lock(g_mutex);
    // A set override wins even when it is an empty string, which then reads as a locale naming
    // nothing.
    if (g_localeForTests) return *g_localeForTests;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty is passed over, so an empty LC_ALL still lets LANG
        // decide.
        if (v && *v) return v;
    }
    return {};
}

// "ll_CC.encoding@modifier": the language part and the country part, each only when well formed.
struct LocaleParts {
    std::string language;
    std::string country;
};
// Splits at the first of the three marks: "ko_KR.UTF-8" gives "ko" and "KR". "C" is a single
// letter and gives neither part, and "es_419" keeps "es" but has no country because digits fail
// the letter test.
LocaleParts splitLocale(const std::string& locale) {
    auto letters = [](const std::string& s, size_t from, size_t count) {
        if (from + count > s.size()) return false;
        for (size_t i = from; i < from + count; ++i)
            if (!std::isalpha(static_cast<unsigned char>(s[i]))) return false;
        return true;
    };
    LocaleParts parts;
    size_t end = locale.find_first_of("_.@");
    std::string lang = locale.substr(0, end);
    if ((lang.size() == 2 || lang.size() == 3) && letters(lang, 0, lang.size())) {
        for (char c : lang) parts.language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (end != std::string::npos && locale[end] == '_' && letters(locale, end + 1, 2)) {
        size_t after = end + 3;
        // Two letters count as a country only when the string ends or a new part starts right
        // after them, so "en_USA" yields none.
        if (after == locale.size() || locale[after] == '.' || locale[after] == '@') {
            for (size_t i = end + 1; i < after; ++i)
                parts.country += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i])));
        }
    }
    return parts;
}

std::string newShortId() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr unsigned kAlphabetSize = sizeof(kAlphabet) - 1;
    // Rejection sampling keeps every character equally likely (252 = 7 * 36).
    constexpr unsigned kLimit = 256 - 256 % kAlphabetSize;
    std::string id;
    while (id.size() < DeviceTools::kShortIdLength) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) {
            // Practically never; a seeded engine still gives a usable, if guessable, identifier.
            engine::Log::Error("DeviceTools - the secure random source failed; using a weaker one");
            std::random_device rd;
            for (auto& b : bytes) b = static_cast<unsigned char>(rd());
        }
        for (unsigned char b : bytes) {
            // Bytes 252 to 255 are dropped: taken modulo 36 they would give A to D an eighth
            // chance each against seven for the others. Byte 251 is the last one kept and gives
            // index 35, the 9.
            if (b >= kLimit) continue;
            id += kAlphabet[b % kAlphabetSize];
            if (id.size() == DeviceTools::kShortIdLength) break;
        }
    }
    return id;
}
}  // namespace

std::string DeviceTools::GetShortUniqueID() {
    std::string id = PlayerPrefs::GetString(kShortIdKey);
    if (!id.empty()) return id;
    id = newShortId();
    PlayerPrefs::SetString(kShortIdKey, id);
    PlayerPrefs::Save();
    return id;
}

std::string DeviceTools::LanguageCode() {
    std::string lang = splitLocale(currentLocale()).language;
    return lang.empty() ? "en" : lang;
}

bool DeviceTools::IsKorean() {
    return LanguageCode() == "ko";
}

std::string DeviceTools::NationalCode() {
    return splitLocale(currentLocale()).country;
}

void DeviceTools::SetLocaleForTests(std::optional<std::string> posixLocale) {
    std::lock_guard lock(g_mutex);
    g_localeForTests = std::move(posixLocale);
}

void DeviceTools::SetGameServicesPlatformForTests(std::optional<bool> answer) {
    std::lock_guard lock(g_mutex);
    g_gameServicesPlatformForTests = answer;
}

bool DeviceTools::IsGameServicesPlatform() {
    {
        std::lock_guard lock(g_mutex);
        if (g_gameServicesPlatformForTests) return *g_gameServicesPlatformForTests;
    }
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

namespace {
std::vector<std::string>& shared() {
    static std::vector<std::string> s;
    return s;
}
}  // namespace

void DeviceTools::Share(const std::string& title, const std::string& text) {
    // Recorded first, so the list holds the share whether or not the clipboard takes it.
    shared().push_back(title + "\n" + text);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText((title + "\n" + text).c_str()) == 0) {
        engine::Log::Info("DeviceTools - shared to the clipboard: {0}", title);
        return;
    }
    engine::Log::Info("DeviceTools - share: {0} {1}", title, text);
}

const std::vector<std::string>& DeviceTools::Shared() {
    return shared();
}

void DeviceTools::OpenSocialPage() {
    WebPage::Open(Settings::GetString("socialUrl"));
}
