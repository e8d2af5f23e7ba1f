#pragma once
// The preference store: small typed values (int, float, string) under string keys, kept in
// "prefs.json" in the data folder. The file is read on first use; changes live in memory until
// Save(), and a store with unsaved changes is also saved when the process exits normally
// (std::exit or returning from main; not on a crash or a kill).
//
// Each key holds one value of one type; setting a value of another type replaces it. A getter
// asked for another type than the key holds returns its default, as if the key were absent.
//
// A prefs.json that cannot be read is logged once and read as empty. It stays on disk untouched
// until the next Save(), which first renames it to "prefs.json.corrupt" (or ".corrupt.N") so
// nothing is lost. All functions may be called from any thread.

#include <string>
#include <string_view>

class PlayerPrefs {
  public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// NaN and infinities cannot be stored (JSON has no form for them): logged and ignored.
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// True when the key holds a value of any type.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes the store to disk when it has unsaved changes or the file on disk is unreadable.
    /// Returns false (logged) when the write failed; the changes stay in memory for the next try.
    static bool Save();
    /// True when this run's read of prefs.json found it unreadable (not JSON, not a regular file,
    /// too large or too deep): the game started from empty preferences. Stays true for the rest of
    /// the run (until Reload), after the file was moved aside too, so the player can be told.
    static bool WasUnreadable();
    /// Forgets everything in memory, unsaved changes included, and reads the file again on next
    /// use: what a restart does. Tests call it after pointing DataFolder somewhere new.
    static void Reload();
};
