#pragma once
// The game's configuration: hosts, package identifier, leaderboard codes, web addresses, the
// development server's shared secret. Three layers, each overriding the one before key by key:
//   1. the defaults, config/settings.json in the first asset folder that has one
//      ($BRICKVOLLEY_ASSETS, the installed content, the source assets folder; engine::AssetRoots);
//   2. settings.json in the data folder;
//   3. the file named by $BRICKVOLLEY_SETTINGS.
// Read on first use and again on Reload(). A layer that cannot be read, or an override whose type
// differs from its default's, is logged in one line and skipped, so the defaults stand. Log lines
// name files and keys, never values (some are secrets). All functions may be called from any
// thread.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class Settings {
  public:
    /// The value when the key holds one of the asked type, else `defaultValue`. GetFloat accepts
    /// integers; GetInt accepts only integers in the int range.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool Has(std::string_view key);

    /// Reads all layers again and drops the values set by SetForTests.
    static void Reload();
    /// Sets a value above every layer until the next Reload(). For tests.
    static void SetForTests(std::string_view key, nlohmann::json value);
    /// The defaults file in use (the first of the asset folders that has one).
    static std::filesystem::path DefaultsFile();
};
