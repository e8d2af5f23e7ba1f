/*
 * Turns each game-server operation into a form post and its answer into one callback. An operation
 * collects its fields, starting from the token or an auth code, and passes them to dispatch, which
 * calls Send. Send checks that a request is possible, posts it, lets ParseAnswer judge the reply
 * and logs it; dispatch then picks the success or failure callback by whether the code is above 0.
 * Nothing is kept between requests: callbacks travel by copy inside the lambdas, and settings and
 * clock are asked again for each request that needs them.
 */
#include "online/ServerApi.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "online/ConstantData.h"
#include "online/Crypto.h"
#include "platform/DeviceClock.h"
#include "platform/DeviceTools.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "profile/Helper.h"
#include "profile/TimeManager.h"

namespace {
using nlohmann::json;
constexpr const char* kTag = "Server API";

// Decides two things at once: ParseAnswer keeps the answer of these paths on failure, and Send
// keeps its text out of the log. The match is exact, so a new path whose answer carries a token
// has to be added here, or its text is logged.
bool keepsWholeAnswer(std::string_view path) {
    return path == "/user/info" || path == "/user/auth";
}

std::string gameCode() {
    return Settings::GetString("packageIdentifier");
}

// The fields every operation with a token starts with.
ServerApi::Fields withToken(const std::string& token) {
    return {{"game_code", gameCode()}, {"user_token", token}};
}

// Splits on ok(), so a code of 0 goes to onFailed although ParseAnswer keeps its data. Both
// callbacks are copied into the lambda because the answer can come after the operation has
// returned; either may be empty.
void dispatch(const std::string& path, const ServerApi::Fields& fields, ServerApi::Callback onSuccess,
              ServerApi::Callback onFailed) {
    ServerApi::Send(path, fields, [onSuccess, onFailed](const ServerApi::Result& r) {
        if (r.ok()) {
            if (onSuccess) onSuccess(r);
        } else if (onFailed) {
            onFailed(r);
        }
    });
}
// Fits a callback without arguments to the form dispatch takes. The result is dropped, so this
// suits only operations whose answer data nobody needs.
ServerApi::Callback ignoreResult(ServerApi::Done done) {
    return [done](const ServerApi::Result&) {
        if (done) done();
    };
}

// The fields of the two paths that prove the game by the auth code; empty when no code can be made.
std::optional<ServerApi::Fields> withAuthCode(const std::string& userId) {
    auto code = ServerApi::AuthCode();
    if (!code) return std::nullopt;
    return ServerApi::Fields{{"game_code", gameCode()},
                             {"auth_code", *code},
                             {"platform", ServerApi::kPlatform},
                             {"user_id", userId}};
}

// A request that cannot be made fails at once with -1 and no data, like one without internet.
void failNow(ServerApi::Callback onFailed) {
    if (onFailed) onFailed(ServerApi::Result{});
}
}  // namespace

std::string ServerApi::Host() {
    // Trailing slashes go because every path starts with one and Send simply joins the two.
    std::string host = Settings::GetString("gameServerHost");
    while (!host.empty() && host.back() == '/') host.pop_back();
    // The prefix is 8 characters long, so a longer text has something after it. A bare prefix has
    // already lost its slashes above, is down to 6 characters and fails the first test. The
    // comparison is case-sensitive.
    if (host.rfind("https://", 0) != 0 || host.size() <= 8) {
        engine::Log::Error("ServerApi - the setting gameServerHost is not an https address; nothing is sent");
        return {};
    }
    return host;
}

std::optional<std::string> ServerApi::AuthCode() {
    // Milliseconds become whole seconds, 1999 giving 1. This device time counts only while there
    // is no TimeManager, whose date replaces it below.
    int64_t now = DeviceClock::UnixMillis() / 1000;
    if (TimeManager* clock = TimeManager::Instance()) now = Helper::ToTimeStamp(clock->CurrentDate());
    auto code = Crypto::CreateAuthCode(std::to_string(now), ConstantData::AuthKey(), ConstantData::AuthIv());
    if (!code) engine::Log::Error("ServerApi - no auth code can be made from the setting authSecret");
    return code;
}

std::string ServerApi::EntryText(const std::string& nickname) {
    // Building the text through the JSON library escapes quotes and backslashes in the nickname.
    // dump() throws on text that is not valid UTF-8, so the nickname has to be valid.
    return json{{"nickname", nickname}, {"national_code", DeviceTools::NationalCode()}}.dump();
}

// Starts from the default Result, code -1 without data, and fills it in only once the checks have
// passed, so each early return reports a failed exchange.
ServerApi::Result ServerApi::ParseAnswer(std::string_view path, const HttpClient::Response& response) {
    Result r;
    if (!response.ok()) return r;
    json answer;
    if (!engine::JsonText::Parse(response.body, answer) || !answer.is_object()) return r;
    auto it = answer.find("result_code");
    if (it == answer.end()) return r;
    int64_t code = 0;
    // A code sent as the text "1" or as 1.0 is not an integer here and ends as -1.
    if (it->is_number_integer()) {
        code = it->get<int64_t>();
    } else {
        return r;
    }
    // The range is checked before the cast to int: 2147483648 is refused as -1 instead of turning
    // into a negative code.
    if (code < INT32_MIN || code > INT32_MAX) return r;
    r.code = static_cast<int>(code);
    // With -11 from "/user/info" the details stay; with -21 from "/game/get" data is null. The
    // move empties the parsed answer, so the code has to be read before it.
    if (r.code >= 0 || keepsWholeAnswer(path)) r.data = std::make_shared<const json>(std::move(answer));
    return r;
}

void ServerApi::Send(const std::string& path, const Fields& fields, std::function<void(const Result&)> done) {
    HttpClient* http = HttpClient::Current();
    std::string host = Host();
    // Here done runs before Send returns, unlike on the answer path. Host() has already been
    // asked, so a bad setting is logged even while offline.
    if (!Reachability::IsReachable() || !http || host.empty()) {
        if (done) done(Result{});
        return;
    }
    std::string url = host + path;
    http->PostForm(url, fields, [path, url, done](const HttpClient::Response& response) {
        Result r = ParseAnswer(path, response);
        if (!response.ok()) {
            engine::Log::Tagged(kTag, "# [Error::Transport] Url:{0}, Result:{1}", HttpClient::LogAddress(url),
                                response.error);
        } else if (r.code == kNoConnection && !r.data) {
            engine::Log::Tagged(kTag, "[Error::Catch] Url:{0}, Result:{1}", HttpClient::LogAddress(url),
                                "the answer is not a result object");
        } else {
            // The sign-in answers carry the access token, so their text stays out of the log.
            std::string text = keepsWholeAnswer(path) ? std::string("(withheld)") : response.body;
            // Code 0 is logged as a result, though dispatch reports it as a failure.
            engine::Log::Tagged(kTag,
                                r.code >= 0 ? "# [Result] Url:{0}, Result:{1}, Response:{2}"
                                            : "# [Error::Server API] Url:{0}, Result:{1}, Response:{2}",
                                HttpClient::LogAddress(url), r.code, text);
        }
        if (done) done(r);
    });
}

void ServerApi::LoginOrSignUp(const std::string& userId, Callback onSuccess, Callback onFailed) {
    auto fields = withAuthCode(userId);
    if (!fields) return failNow(onFailed);
    dispatch("/user/info", *fields, onSuccess, onFailed);
}
void ServerApi::LoginOrSignUpWithToken(const std::string& token, Callback onSuccess, Callback onFailed) {
    dispatch("/user/auth", withToken(token), onSuccess, onFailed);
}
void ServerApi::RequestChangeNickname(const std::string& token, const std::string& nickname,
                                      Callback onSuccess, Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("nickname", nickname);
    dispatch("/user/nick", f, onSuccess, onFailed);
}
void ServerApi::RequestWithdrawal(const std::string& token, int delayDays, Done onSuccess,
                                  Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("delay_day", std::to_string(delayDays));
    dispatch("/user/out", f, ignoreResult(onSuccess), onFailed);
}
void ServerApi::RequestCancelWithdrawal(const std::string& userID, Done onSuccess, Callback onFailed) {
    auto fields = withAuthCode(userID);
    if (!fields) return failNow(onFailed);
    dispatch("/user/cancel", *fields, ignoreResult(onSuccess), onFailed);
}
void ServerApi::SaveUserInfoToServer(const std::string& token, const std::string& data, Callback onSuccess,
                                     Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("game_key", kGameKey);
    // The text goes out as it stands, under the same key that LoadUserInfoFromServer asks for, so
    // the two must change together.
    f.emplace_back("game_data", data);
    dispatch("/game/save", f, onSuccess, onFailed);
}
void ServerApi::LoadUserInfoFromServer(const std::string& token, Callback onSuccess, Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("game_key", kGameKey);
    dispatch("/game/get", f, onSuccess, onFailed);
}
void ServerApi::GetReward(const std::string& token, Callback onSuccess, Callback onFailed) {
    dispatch("/game/reward", withToken(token), onSuccess, onFailed);
}
void ServerApi::ReceiveReward(const std::string& token, const std::string& reward_code, Done onSuccess,
                              Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("reward_code", reward_code);
    dispatch("/game/receive", f, ignoreResult(onSuccess), onFailed);
}
void ServerApi::GetLeaderBoardInfo(const std::string& token, const std::string& lb_code, Callback onSuccess,
                                   Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("lb_code", lb_code);
    dispatch("/leaderboard/info", f, onSuccess, onFailed);
}
void ServerApi::SaveLeaderboard(const std::string& token, const std::string& nickname,
                                const std::string& lb_code, int64_t score, Done onSuccess,
                                Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("lb_code", lb_code);
    f.emplace_back("user_data", EntryText(nickname));
    f.emplace_back("score", std::to_string(score));
    dispatch("/leaderboard/save", f, ignoreResult(onSuccess), onFailed);
}
void ServerApi::GetLeaderboardRange(const std::string& token, const std::string& lb_code, int min, int max,
                                    Callback onSuccess, Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("lb_code", lb_code);
    // The bounds are passed on unchecked; their order and range are up to the caller.
    f.emplace_back("rank_start", std::to_string(min));
    f.emplace_back("rank_end", std::to_string(max));
    dispatch("/leaderboard/range", f, onSuccess, onFailed);
}
void ServerApi::GetPreLeaderboardRange(const std::string& token, const std::string& lb_code,
                                       Callback onSuccess, Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("lb_code", lb_code);
    f.emplace_back("rank_start", "1");
    f.emplace_back("rank_end", "3");
    dispatch("/leaderboard/pre_range", f, onSuccess, onFailed);
}
void ServerApi::ChangeLeaderboard(const std::string& token, const std::string& nickname,
                                  const std::string& lb_code, Done onSuccess, Callback onFailed) {
    // Unlike SaveLeaderboard this sends no score, only the new entry text.
    Fields f = withToken(token);
    f.emplace_back("lb_code", lb_code);
    f.emplace_back("user_data", EntryText(nickname));
    dispatch("/leaderboard/user_data", f, ignoreResult(onSuccess), onFailed);
}
void ServerApi::GetLeaderboard(const std::string& token, const std::string& lb_code, int round,
                               Callback onSuccess, Callback onFailed) {
    Fields f = withToken(token);
    f.emplace_back("lb_code", lb_code);
    f.emplace_back("round", std::to_string(round));
    dispatch("/leaderboard/get", f, onSuccess, onFailed);
}
