/*
 * Builds the server's settings in three steps: the server file's keys are laid over the game's
 * settings, known keys are copied into a ServerConfig with a type check, and the result is
 * validated. The first failure ends the load with nullopt and its reason in the error text. The
 * auth key and IV are not read directly but derived from the index table in authSecret.
 */
#include "ServerConfig.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "online/Crypto.h"
#include "platform/Base64.h"

namespace bvserver {

namespace {
using nlohmann::json;

std::optional<json> readJson(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    // With exceptions switched off, a syntax error gives a discarded value, which is no object
    // either, so both cases end in the same message.
    json j = json::parse(in, nullptr, false);
    if (!j.is_object()) {
        error = path + " is not a JSON object";
        return std::nullopt;
    }
    return j;
}

// A missing key counts as success and leaves the target's default in place; required settings are
// therefore checked after the copying.
template <class T>
bool take(const json& j, const char* key, T& into, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    try {
        into = it->get<T>();
        return true;
    } catch (const json::exception&) {
        error = std::string("the setting ") + key + " has the wrong type";
        return false;
    }
}
}  // namespace

std::optional<ServerConfig> LoadServerConfig(const std::string& gameSettings, const std::string& serverFile,
                                             std::string& error) {
    auto game = readJson(gameSettings, error);
    if (!game) return std::nullopt;
    json merged = *game;
    if (!serverFile.empty() && std::filesystem::exists(serverFile)) {
        auto server = readJson(serverFile, error);
        if (!server) return std::nullopt;
        // A key is replaced whole, never merged: a bannedWords list in the server file takes the
        // place of the game's list.
        for (auto& [k, v] : server->items()) merged[k] = v;
    }
    ServerConfig c;
    std::string secret;
    if (!take(merged, "packageIdentifier", c.gameCode, error) ||
        !take(merged, "leaderboardWeekly", c.weeklyCode, error) ||
        !take(merged, "leaderboardManually", c.manualCode, error) ||
        !take(merged, "authSecret", secret, error) ||
        !take(merged, "authWindowSeconds", c.authWindowSeconds, error) ||
        !take(merged, "tokenLifetimeSeconds", c.tokenLifetimeSeconds, error) ||
        !take(merged, "weeklyEpoch", c.weeklyEpoch, error) ||
        !take(merged, "weeklyPeriodSeconds", c.weeklyPeriodSeconds, error) ||
        !take(merged, "requestsPerMinute", c.requestsPerMinute, error) ||
        !take(merged, "bannedWords", c.bannedWords, error))
        return std::nullopt;
    // Scores are stored by code and round, so equal codes would mix the two boards.
    if (c.gameCode.empty() || c.weeklyCode.empty() || c.manualCode.empty() || c.weeklyCode == c.manualCode) {
        error =
            "packageIdentifier, leaderboardWeekly and leaderboardManually must be set (two different codes)";
        return std::nullopt;
    }
    auto table = Crypto::ParseIndexTable(secret);
    if (!table) {
        error = "the setting authSecret is not a valid index table";
        return std::nullopt;
    }
    c.authKey = Crypto::VALUE(table->keyRow, table->keyCol, table->width);
    c.authIv = Crypto::VALUE(table->ivRow, table->ivCol, table->width);
    // Decoded only to check the lengths; the config keeps the Base64 text.
    auto key = Base64::Decode(c.authKey), iv = Base64::Decode(c.authIv);
    if (!key || key->size() != 32 || !iv || iv->size() != 16) {
        error = "the setting authSecret does not give a 32-byte key and a 16-byte IV";
        return std::nullopt;
    }
    // A window of zero is accepted, unlike the other three values.
    if (c.weeklyPeriodSeconds <= 0 || c.tokenLifetimeSeconds <= 0 || c.authWindowSeconds < 0 ||
        c.requestsPerMinute <= 0) {
        error = "weeklyPeriodSeconds, tokenLifetimeSeconds and requestsPerMinute must be positive";
        return std::nullopt;
    }
    return c;
}

}  // namespace bvserver
