/*
 * Merges the JSON layers into one table in memory and answers typed reads from it. Every getter
 * goes through lookup, which locks, loads the layers on first use and returns a copy, so type
 * checks and conversions run outside the lock. Reload only empties the table; the files are read
 * again by the next lookup or SetForTests.
 */
#include "platform/Settings.h"

#include "engine/assets/AssetRoots.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "engine/core/Log.h"
#include "platform/DataFolder.h"
#include "platform/JsonFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kFileName = "settings.json";

// The mutex guards both other fields. ensureLoaded does not lock by itself, so its callers must
// hold the mutex, and nothing it calls may use a getter, which would lock it a second time.
struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    json values = json::object();
};
SettingsState& state() {
    static SettingsState s;
    return s;
}

// Whether `value` may stand in for a default like `base`: same JSON kind, and any number where
// the default is a fraction.
bool sameKind(const json& base, const json& value) {
    // A default of 1.5 accepts 2, but a default of 2 refuses 2.5. Integers are tested apart
    // because the JSON library gives signed and unsigned ones different types: comparing type()
    // alone would refuse -1 for a default of 1.
    if (base.is_number_float()) return value.is_number();
    if (base.is_number_integer()) return value.is_number_integer();
    return base.type() == value.type();
}

const char* kindName(const json& base) {
    if (base.is_number_integer()) return "whole number";
    if (base.is_number_float()) return "number";
    return base.type_name();
}

// Reads one layer into `into`. `required` layers log when missing too.
void applyLayer(json& into, const fs::path& file, bool required, bool isDefaults) {
    JsonFile::Loaded layer = JsonFile::Load(file);
    if (layer.status == JsonFile::Status::Missing) {
        if (required)
            engine::Log::Error("Settings - {0} is missing; {1}", file.string(),
                               isDefaults ? "no defaults" : "defaults kept");
        return;
    }
    if (layer.status == JsonFile::Status::Bad) {
        engine::Log::Error("Settings - {0} is ignored: {1}", file.string(), layer.problem);
        return;
    }
    for (auto& [key, value] : layer.object.items()) {
        auto known = into.find(key);
        // A key that no earlier layer has is taken with whatever type it comes in, as there is
        // nothing to compare it with.
        if (!isDefaults && known != into.end() && !sameKind(*known, value)) {
            engine::Log::Error("Settings - {0}: \"{1}\" should be a {2}; the earlier value is kept",
                               file.string(), key, kindName(*known));
            continue;
        }
        // Merging is by top-level key: a nested object replaces the earlier one whole.
        into[key] = std::move(value);
    }
}

void ensureLoaded(SettingsState& s) {
    if (s.loaded) return;
    // Set before the files are read, so a missing or bad layer is logged once per load and not at
    // every lookup.
    s.loaded = true;
    s.values = json::object();
    applyLayer(s.values, Settings::DefaultsFile(), true, true);
    if (fs::path folder = DataFolder::Path(); !folder.empty())
        applyLayer(s.values, folder / kFileName, false, false);
    if (const char* env = std::getenv("BRICKVOLLEY_SETTINGS"); env && *env)
        applyLayer(s.values, env, true, false);
}

// A copy of the value under `key`, if any.
std::optional<json> lookup(std::string_view key) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    auto it = s.values.find(std::string(key));
    if (it == s.values.end()) return std::nullopt;
    return *it;
}
}  // namespace

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    auto v = lookup(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    auto v = lookup(key);
    return v ? JsonFile::IntOf(*v).value_or(defaultValue) : defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
    auto v = lookup(key);
    return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) {
    auto v = lookup(key);
    return v && v->is_number() ? v->get<float>() : defaultValue;
}

bool Settings::Has(std::string_view key) {
    return lookup(key).has_value();
}

void Settings::Reload() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.values = json::object();
}

void Settings::SetForTests(std::string_view key, json value) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Loading must come first: a load started after the assignment would replace the table and
    // lose the value.
    ensureLoaded(s);
    s.values[std::string(key)] = std::move(value);
}

fs::path Settings::DefaultsFile() {
    const fs::path relative = fs::path("config") / kFileName;
    // The first asset folder that has one: the override, the installed content, the source.
    std::vector<std::string> roots = engine::AssetRoots::Default();
    for (const std::string& root : roots) {
        std::error_code ec;
        if (fs::path candidate = fs::path(root) / relative; fs::exists(candidate, ec)) return candidate;
    }
    // The path is returned without a check; if this file is missing too, applyLayer logs it and
    // the table starts empty.
    return fs::path(BV_SOURCE_ASSETS) / relative;
}
