/*
 * Keeps one process-wide JSON object of preferences behind a mutex and writes it out only on
 * request or at normal exit. The public functions work through withStore, which locks, reads the
 * file on first use and then runs the given step; Reload is the exception, since it must not
 * trigger a read. Changes mark the store dirty, and only a successful save or a reload clears that
 * mark.
 */
#include "platform/PlayerPrefs.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/DataFolder.h"
#include "platform/JsonFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kFileName = "prefs.json";

struct PrefsState {
    std::mutex mutex;
    json values = json::object();
    fs::path folder;  // where the values were read from and are saved to; empty: nowhere
    bool loaded = false;
    bool dirty = false;
    bool fileIsBad = false;    // prefs.json exists but could not be read; move it aside before saving
    bool readBadFile = false;  // this run's read found prefs.json unreadable (kept after the move)
    bool exitHookInstalled = false;
};
PrefsState& state() {
    static PrefsState s;
    return s;
}

bool saveLocked(PrefsState& s);

// Locks directly instead of using withStore, so exit never starts a fresh read: after a Reload the
// store is not dirty and nothing is written.
void saveAtExit() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.dirty) saveLocked(s);
}

void ensureLoaded(PrefsState& s) {
    if (s.loaded) return;
    // Set before reading, so a missing or bad file is tried and logged once, not on each access.
    s.loaded = true;
    s.values = json::object();
    s.dirty = false;
    s.fileIsBad = false;
    s.readBadFile = false;
    s.folder = DataFolder::Path();
    if (!s.folder.empty()) {
        JsonFile::Loaded file = JsonFile::Load(s.folder / kFileName);
        if (file.status == JsonFile::Status::Ok) {
            s.values = std::move(file.object);
        } else if (file.status == JsonFile::Status::Bad) {
            // Two flags, because SaveOver clears fileIsBad once the file is moved, while
            // WasUnreadable must go on answering true.
            s.fileIsBad = true;
            s.readBadFile = true;
            engine::Log::Error(
                "PlayerPrefs - {0} is unreadable ({1}); starting empty, the file is kept until the next save "
                "moves it aside",
                kFileName, file.problem);
        }
    }
    if (!s.exitHookInstalled) {
        // The log's own state must outlive the hook: statics die in reverse order of creation.
        engine::Log::MinimumLevel();
        // The state object was fully built before this registration, so the hook runs before its
        // destructor. The flag survives Reload, which keeps the hook from being registered twice;
        // a failed registration is tried again on the next load.
        s.exitHookInstalled = std::atexit(saveAtExit) == 0;
    }
}

bool saveLocked(PrefsState& s) {
    if (s.folder.empty()) {
        engine::Log::Error("PlayerPrefs - no data folder; preferences not saved");
        return false;
    }
    // On failure dirty stays set, so a later Save or the exit hook tries again.
    if (!JsonFile::SaveOver(s.folder / kFileName, s.values, s.fileIsBad)) return false;
    s.dirty = false;
    return true;
}

// Runs `f` on the loaded store under the lock.
template <class F>
auto withStore(F&& f) {
    auto& s = state();
    // The mutex is not recursive: a step passed in here must not call a public PlayerPrefs
    // function, or the thread would lock it twice.
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    return f(s);
}

void put(std::string_view key, json value) {
    withStore([&](PrefsState& s) {
        s.values[std::string(key)] = std::move(value);
        s.dirty = true;
    });
}

// The stored value of `key` when it passes `isType`, else nullopt.
template <class IsType>
std::optional<json> lookup(std::string_view key, IsType&& isType) {
    return withStore([&](PrefsState& s) -> std::optional<json> {
        auto it = s.values.find(std::string(key));
        if (it == s.values.end() || !isType(*it)) return std::nullopt;
        // Returns a copy, so the caller can use the value after the lock is released.
        return *it;
    });
}
}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    put(key, value);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    // The range check happens inside the lookup, so get<int> below cannot truncate: a hand-edited
    // 3000000000 yields the default.
    auto v = lookup(key, [](const json& j) { return JsonFile::IntOf(j).has_value(); });
    return v ? v->get<int>() : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // The JSON library would write such a value as null, and the next run would then read the key
    // as another type.
    if (!std::isfinite(value)) {
        engine::Log::Error("PlayerPrefs - SetFloat({0}) with a value that is not finite is ignored", key);
        return;
    }
    put(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    // Integers do not count as floats: after SetInt of 2, GetFloat returns its default. A stored
    // 2.0f is written as 2.0 and so is still a float when read back.
    auto v = lookup(key, [](const json& j) { return j.is_number_float(); });
    return v ? v->get<float>() : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto v = lookup(key, [](const json& j) { return j.is_string(); });
    return v ? v->get<std::string>() : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return withStore([&](PrefsState& s) { return s.values.contains(std::string(key)); });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    withStore([&](PrefsState& s) {
        if (s.values.erase(std::string(key)) > 0) s.dirty = true;
    });
}

void PlayerPrefs::DeleteAll() {
    withStore([](PrefsState& s) {
        s.values = json::object();
        s.dirty = true;
    });
}

bool PlayerPrefs::Save() {
    // A bad file is replaced even without changes, which leaves a readable file holding the
    // current values.
    return withStore([](PrefsState& s) { return s.dirty || s.fileIsBad ? saveLocked(s) : true; });
}

bool PlayerPrefs::WasUnreadable() {
    return withStore([](PrefsState& s) { return s.readBadFile; });
}

void PlayerPrefs::Reload() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.values = json::object();
    s.folder.clear();
    s.dirty = false;
    s.fileIsBad = false;
    s.readBadFile = false;
}
