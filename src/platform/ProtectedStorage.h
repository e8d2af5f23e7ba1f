#pragma once
// Encrypted key-value storage for the secrets the game keeps (the game-server token, the sign-in
// pair). Values are sealed with AES-256-GCM under a random 32-byte key made on first use and kept
// in "secure.key" (mode 0600, created exclusively) in the data folder. The values live in
// "secure.dat": a JSON object of name -> Base64(12-byte nonce | ciphertext | 16-byte tag), with a
// fresh nonce for every write and the entry's name bound as associated data, so an entry copied
// under another name does not open.
//
// Every change is written to disk at once (the secrets change rarely and must survive a crash);
// Save() only retries a write that failed. An entry that does not open (tampered, or sealed under
// a lost key) is logged once by name and reads as absent; it stays in the file until it is
// overwritten or deleted. Values never reach the log. All functions may be called from any thread.

#include <string>
#include <string_view>

class ProtectedStorage {
  public:
    /// Stores `value` under `key` and writes the file. False (logged) when the write failed; the
    /// value is still readable for this run and Save() can retry.
    static bool SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// True when the key holds a value that opens.
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    /// Removes every entry, including those that do not open.
    static bool DeleteAll();
    /// Writes the file if an earlier write failed; true when the disk is up to date.
    static bool Save();
    /// Forgets the key and the values in memory and reads both again on next use.
    static void Reload();
    /// True when this run's read found secure.dat unreadable (until Reload), as PlayerPrefs.
    static bool WasUnreadable();
};
