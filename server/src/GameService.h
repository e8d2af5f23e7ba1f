#pragma once
// The game server's rules, one call per request: the path and its form fields in, the JSON answer
// out ({"result_code": ..., ...}). Knows nothing of HTTP, so tests and the load test can drive it
// directly. Thread-safe. A field that carries JSON (the profile, a leaderboard entry) is read with
// the game's own capped reader: malformed, too deep or out of range, it is a bad parameter.
//
// Result codes: 1 success; -9 bad parameters (also a wrong or stale auth code, an unknown game
// code); -11 banned, -19 withdrawn (both answers carry the details: "ban_time", "release_time",
// "reason", or "request_time", "out_time", Unix seconds); -21 an unknown or expired token; -91 the
// account made too many requests this minute; -99 the storage failed. "/user/nick" also answers -2
// (the name is taken) and -3 (it contains a banned word).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "ServerConfig.h"
#include "Storage.h"

namespace bvserver {

class GameService {
  public:
    using Form = std::map<std::string, std::string>;
    using Clock = std::function<int64_t()>;

    enum Code : int {
        kSuccess = 1,
        kNicknameTaken = -2,
        kNicknameBanned = -3,
        kParam = -9,
        kBanned = -11,
        kLeaved = -19,
        kToken = -21,
        kLimit = -91,
        kServer = -99,
    };

    /// `now` gives Unix seconds (the system clock when empty).
    GameService(Storage& storage, ServerConfig config, Clock now = {});

    /// The answer to one request to one of the game's paths (an unknown path gives -9).
    nlohmann::json Handle(const std::string& path, const Form& form);
    /// Handle's answer as the text sent back (never throws on the text).
    std::string Answer(const std::string& path, const Form& form);
    /// The paths the game posts to, in the protocol's order.
    static const std::vector<std::string>& Paths();
    /// Whether `path` is one the game posts to.
    static bool IsKnownPath(const std::string& path);
    /// The form a token is stored in (its SHA-256 in hex); the plain token is never kept.
    static std::string TokenHash(const std::string& token);

    /// The weekly round at `time`, with its start and end.
    struct Round {
        int64_t round, start, end;
    };
    Round WeeklyRound(int64_t time) const;

    int64_t Now() const { return now_(); }
    const ServerConfig& config() const { return config_; }
    Storage& storage() { return storage_; }

  private:
    struct Caller;
    nlohmann::json handle(const std::string& path, const Form& form);
    bool rateLimited(int64_t accountId, int64_t now);

    Storage& storage_;
    ServerConfig config_;
    Clock now_;
    std::mutex limitMutex_;
    struct Window {
        int64_t minute = 0;
        int64_t count = 0;
    };
    std::unordered_map<int64_t, Window> windows_;
};

}  // namespace bvserver
