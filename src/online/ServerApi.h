#pragma once
// The client of the game's own server. Each operation posts one HTML form (fields in the order the
// server's table gives) over HTTPS to one path and hands a Result to its success callback (code
// above 0) or its failure callback (0 or below). Operations are independent and may overlap; every
// callback runs on the main thread, during a frame; the frame never waits for the network.
//
// Result codes: above 0 success; -1 no internet, no answer within 5 s, a transport failure or an
// answer that is not a JSON object with an integer "result_code" (then nothing was read); the
// server's own codes below 0 (Error). Only the sign-in paths "/user/info" and "/user/auth" keep the
// whole answer on failure (a banned or withdrawn account's details); every other path keeps it on
// success only.
//
// The host is the setting "gameServerHost" and must be https; the package identifier is
// "packageIdentifier". The auth code of "/user/info" and "/user/cancel" is built from the
// server-corrected clock and the secret of ConstantData. Result lines go to the tagged log (not in
// the shipping build) and never carry a token or the answer of a sign-in path.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"

class ServerApi {
  public:
    /// The server's named result codes.
    enum Error : int {
        Param = -9,
        Banned = -11,
        Leaved = -19,
        Token = -21,
        Limit = -91,
        Server = -99,
    };
    /// Client-side codes.
    static constexpr int kNoConnection = -1;

    struct Result {
        int code = kNoConnection;
        /// The whole answer object, or null when there is none (see the rules above).
        std::shared_ptr<const nlohmann::json> data;
        bool ok() const { return code > 0; }
    };
    using Callback = std::function<void(const Result&)>;
    using Done = std::function<void()>;
    using Fields = HttpClient::Fields;

    static constexpr const char* kPlatform = "google";
    static constexpr const char* kGameKey = "main";

    // ---- the operations (token = the access token of the signed-in player) -------------------
    static void LoginOrSignUp(const std::string& userId, Callback onSuccess, Callback onFailed);
    static void LoginOrSignUpWithToken(const std::string& token, Callback onSuccess, Callback onFailed);
    static void RequestChangeNickname(const std::string& token, const std::string& nickname,
                                      Callback onSuccess, Callback onFailed);
    static void RequestWithdrawal(const std::string& token, int delayDays, Done onSuccess, Callback onFailed);
    static void RequestCancelWithdrawal(const std::string& userID, Done onSuccess, Callback onFailed);
    static void SaveUserInfoToServer(const std::string& token, const std::string& data, Callback onSuccess,
                                     Callback onFailed);
    static void LoadUserInfoFromServer(const std::string& token, Callback onSuccess, Callback onFailed);
    static void GetReward(const std::string& token, Callback onSuccess, Callback onFailed);
    static void ReceiveReward(const std::string& token, const std::string& reward_code, Done onSuccess,
                              Callback onFailed);
    static void GetLeaderBoardInfo(const std::string& token, const std::string& lb_code, Callback onSuccess,
                                   Callback onFailed);
    static void SaveLeaderboard(const std::string& token, const std::string& nickname,
                                const std::string& lb_code, int64_t score, Done onSuccess, Callback onFailed);
    static void GetLeaderboardRange(const std::string& token, const std::string& lb_code, int min, int max,
                                    Callback onSuccess, Callback onFailed);
    static void GetPreLeaderboardRange(const std::string& token, const std::string& lb_code,
                                       Callback onSuccess, Callback onFailed);
    static void ChangeLeaderboard(const std::string& token, const std::string& nickname,
                                  const std::string& lb_code, Done onSuccess, Callback onFailed);
    static void GetLeaderboard(const std::string& token, const std::string& lb_code, int round,
                               Callback onSuccess, Callback onFailed);

    // ---- the pieces ---------------------------------------------------------------------------
    /// Posts `fields` to `path` and calls `done` with the result (on a later frame; at once with -1
    /// when the internet is unreachable or there is no HTTP client).
    static void Send(const std::string& path, const Fields& fields, std::function<void(const Result&)> done);
    /// The result of one exchange: bytes in, Result out, by the rules above. Pure.
    static Result ParseAnswer(std::string_view path, const HttpClient::Response& response);
    /// The auth code for the current server-corrected time; nullopt when the secret is unusable.
    static std::optional<std::string> AuthCode();
    /// The entry text of a leaderboard row: {"nickname", "national_code"}.
    static std::string EntryText(const std::string& nickname);
    /// "https://host:port" of the setting, or empty (logged) when it is not an https address.
    static std::string Host();
};
