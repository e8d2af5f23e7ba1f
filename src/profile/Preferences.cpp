/*
 * Routes string preferences to one of two stores and decides when the plain one is saved. A single
 * rule table drives this: IsProtected picks the store for strings, presence checks and single
 * deletions, DefaultOf supplies absent integers, and FlushesOnWrite tells afterWrite whether to
 * save. Integers go through PlayerPrefs.
 */
#include "profile/Preferences.h"

#include <array>

#include "platform/PlayerPrefs.h"
#include "platform/ProtectedStorage.h"

namespace {
// One key's row. defaultValue is used for integers only; string reads do not consult it.
struct KeyRule {
    std::string_view key;
    int defaultValue;
    bool isProtected;
    bool flushesOnWrite;
};

// Keys with a non-zero default or a rule; every other key defaults to 0 and is flushed lazily.
constexpr std::array<KeyRule, 17> kRules{{
    {Preferences::QRV_TOKEN, 0, true, false},
    {Preferences::QRV_SIGNIN_ID, 0, true, true},
    {Preferences::QRV_SIGNIN, 1, false, false},
    {Preferences::QRV_UUID, 0, false, true},
    {Preferences::QRV_REVIEW, 2, false, false},
    {Preferences::QRV_RESUME, 0, false, true},
    {Preferences::QRV_SOUND, 1, false, false},
    {Preferences::QRV_SOUND_BG, 1, false, false},
    {Preferences::QRV_EFFECT, 1, false, false},
    {Preferences::QRV_AGREE_INFO, 0, false, true},
    {Preferences::QRV_LOGIN, 0, false, true},
    {Preferences::QRV_CI, 0, false, true},
    {Preferences::QRV_TERMS, 0, false, true},
    {Preferences::QRV_STAGE20, 0, false, true},
    {Preferences::QRV_STAGE40, 0, false, true},
    {Preferences::QRV_ITEM20, 0, false, true},
    {Preferences::QRV_ITEM30, 0, false, true},
}};
// Keys that are flushed but need no other rule. A key with a row in kRules never gets this far, so
// its flush flag has to be set in that row.
constexpr std::array<std::string_view, 2> kAlsoFlushed{Preferences::PLAY_TIME,
                                                       Preferences::STAT_RUBY_CONSUME};

// Null means that no row exists, which callers read as unprotected with default 0.
const KeyRule* ruleOf(std::string_view key) {
    for (const KeyRule& r : kRules)
        if (r.key == key) return &r;
    return nullptr;
}

// QRV_SIGNIN_ID carries the flush flag but is skipped here, because protected storage does its own
// writing and a save of PlayerPrefs would add nothing.
void afterWrite(std::string_view key) {
    if (Preferences::FlushesOnWrite(key) && !Preferences::IsProtected(key)) PlayerPrefs::Save();
}
}  // namespace

bool Preferences::IsProtected(std::string_view key) {
    const KeyRule* r = ruleOf(key);
    return r && r->isProtected;
}

bool Preferences::FlushesOnWrite(std::string_view key) {
    if (const KeyRule* r = ruleOf(key)) return r->flushesOnWrite;
    for (std::string_view k : kAlsoFlushed)
        if (k == key) return true;
    return false;
}

int Preferences::DefaultOf(std::string_view key) {
    const KeyRule* r = ruleOf(key);
    return r ? r->defaultValue : 0;
}

int Preferences::GetInt(std::string_view key) {
    return PlayerPrefs::GetInt(key, DefaultOf(key));
}
// The table is bypassed: with QRV_SOUND absent and a fallback of 0 this asks for 0, where the
// one-argument form asks for 1.
int Preferences::GetInt(std::string_view key, int fallback) {
    return PlayerPrefs::GetInt(key, fallback);
}

void Preferences::SetInt(std::string_view key, int value) {
    PlayerPrefs::SetInt(key, value);
    afterWrite(key);
}

std::string Preferences::GetString(std::string_view key) {
    return IsProtected(key) ? ProtectedStorage::GetString(key) : PlayerPrefs::GetString(key);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (IsProtected(key)) {
        ProtectedStorage::SetString(key, value);  // written to disk at once; failures are logged there
        return;
    }
    PlayerPrefs::SetString(key, value);
    afterWrite(key);
}

bool Preferences::HasKey(std::string_view key) {
    return IsProtected(key) ? ProtectedStorage::HasKey(key) : PlayerPrefs::HasKey(key);
}

void Preferences::DeleteKey(std::string_view key) {
    if (IsProtected(key)) {
        ProtectedStorage::DeleteKey(key);
        return;
    }
    PlayerPrefs::DeleteKey(key);
    // A deletion counts as a write, so removing QRV_UUID is saved as promptly as setting it.
    afterWrite(key);
}

void Preferences::DeleteAll() {
    PlayerPrefs::DeleteAll();
    ProtectedStorage::DeleteAll();
    // Saved explicitly, since clearing everything names no key whose rule afterWrite could look
    // up.
    PlayerPrefs::Save();
}

void Preferences::Flush() {
    PlayerPrefs::Save();
}
