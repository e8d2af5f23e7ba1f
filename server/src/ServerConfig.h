#pragma once
// The game server's rules and secrets. Read from the game's own settings file (the shared auth
// secret, package identifier and leaderboard codes are the same values the game uses), then from
// server.json in the data folder, key by key.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bvserver {

struct ServerConfig {
    std::string gameCode;    // the package identifier every request must carry
    std::string weeklyCode;  // leaderboard code of the weekly rounds
    std::string manualCode;  // leaderboard code of the manually reset board
    std::string authKey;     // Base64 text of the 32-byte auth key
    std::string authIv;      // Base64 text of the 16-byte IV
    /// How far an auth code's time may lie from the server's clock, in seconds.
    int64_t authWindowSeconds = 600;
    /// Lifetime of an access token from its last use, in seconds.
    int64_t tokenLifetimeSeconds = 14 * 24 * 3600;
    /// The weekly rounds: round 1 starts at `weeklyEpoch` (Unix seconds), each lasts `weeklyPeriodSeconds`.
    int64_t weeklyEpoch = 1704067200;  // Monday 2024-01-01 00:00 UTC
    int64_t weeklyPeriodSeconds = 7 * 24 * 3600;
    /// Requests one account may make per minute before getting the limit answer.
    int64_t requestsPerMinute = 600;
    /// Largest stored profile text, in bytes.
    size_t maxGameDataBytes = 256 * 1024;
    /// Largest request body, in bytes (the profile text encoded as a form field, with room to spare).
    size_t maxRequestBytes = 1024 * 1024;
    /// Nicknames containing one of these (without letter case) are refused as banned words.
    std::vector<std::string> bannedWords = {"admin", "operator", "brickvolley"};
};

/// Reads the settings file of the game (`gameSettings`) and the optional `serverFile` over it.
/// nullopt (with the reason in `error`) when a file cannot be read or a value is missing or wrong.
std::optional<ServerConfig> LoadServerConfig(const std::string& gameSettings, const std::string& serverFile,
                                             std::string& error);

}  // namespace bvserver
