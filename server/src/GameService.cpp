/*
 * Decides the answer to each game request. Answer turns the JSON from Handle into text, and Handle
 * turns storage failures into a result code around the private handle, where the rules are. There
 * a request passes its gates in order: known path and game code, then either an auth code or a
 * token, then the account's state and its request rate, and only then the branch for its path.
 * Accounts, saves and boards live in the storage; the service itself keeps only the config, the
 * clock and the per-minute counters, which a mutex guards.
 */
#include "GameService.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/JsonText.h"
#include "online/Crypto.h"

namespace bvserver {

namespace {
using nlohmann::json;

constexpr size_t kMaxUserId = 128;
constexpr size_t kMaxNickname = 13;
constexpr size_t kMaxNationalCode = 8;
// The length limits count bytes and are checked before the text is parsed or stored.
constexpr size_t kMaxEntryText = 256;
constexpr size_t kMaxGameKey = 32;
constexpr size_t kMaxRewardCode = 64;
// In hex this makes 64 characters, the exact length handle demands of a token.
constexpr size_t kTokenBytes = 32;
constexpr int64_t kMaxDelayDays = 365;
constexpr int64_t kMaxRangeRows = 100;
constexpr int64_t kMaxScore = 2147483647;  // the game reads scores as 32-bit values
constexpr int64_t kSecondsPerDay = 86400;

json answer(int code) {
    return json{{"result_code", code}};
}

std::optional<std::string> field(const GameService::Form& form, const char* name) {
    auto it = form.find(name);
    if (it == form.end()) return std::nullopt;
    return it->second;
}

// Reads a whole decimal number or gives none. from_chars accepts no leading space or plus sign,
// and the end check refuses trailing text, so "12" gives 12 but "12a" and " 12" give none. A minus
// sign is accepted, so callers check the range. Twenty characters are enough for the longest
// 64-bit value, sign included.
std::optional<int64_t> decimal(const std::optional<std::string>& text) {
    if (!text || text->empty() || text->size() > 20) return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    if (ec != std::errc{} || end != text->data() + text->size()) return std::nullopt;
    return v;
}

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Accepts 1 to maxLength ASCII letters, digits and characters from extra. The test on c itself is
// needed because strchr also finds the terminating zero, which would let a NUL byte through.
bool plainText(const std::string& s, size_t maxLength, const char* extra) {
    if (s.empty() || s.size() > maxLength) return false;
    return std::all_of(s.begin(), s.end(),
                       [&](char c) { return isAlnum(c) || (c && std::strchr(extra, c)); });
}

// Two lowercase digits per byte, high half first: 0xAF gives "af".
std::string hex(const unsigned char* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

std::string newToken() {
    unsigned char bytes[kTokenBytes];
    // Throws StorageError although no storage is involved, because that is the type Handle catches
    // and answers with -99.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw StorageError("no random bytes for a token");
    return hex(bytes, sizeof bytes);
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A negative release time means a ban without end. Otherwise the ban ends at the release second
// itself: released at 500, an account is banned at 499 and free at 500.
bool isBanned(const Account& a, int64_t now) {
    return a.banTime > 0 && (a.releaseTime < 0 || a.releaseTime > now);
}
bool isWithdrawn(const Account& a) {
    return a.requestTime > 0;
}

// Call this only for an account that is banned or withdrawn: anything not banned is reported as
// withdrawn. When both apply, the ban is the one reported.
json faultAnswer(const Account& a, int64_t now) {
    if (isBanned(a, now)) {
        json j = answer(GameService::kBanned);
        j["ban_time"] = a.banTime;
        j["release_time"] = a.releaseTime;
        j["reason"] = a.banReason;
        return j;
    }
    json j = answer(GameService::kLeaved);
    j["request_time"] = a.requestTime;
    j["out_time"] = a.outTime;
    return j;
}

/// A JSON field of a request, read without trusting it: text that is not JSON, a number beyond
/// range or nesting deeper than the game ever writes gives none (the caller answers -9), never an
/// exception. The callers cap the size before.
std::optional<json> readJson(const std::string& text) {
    json value;
    if (!engine::JsonText::Parse(text, value)) return std::nullopt;
    return value;
}

// The entry goes out as the stored JSON text, a string inside the answer, not as a nested object.
json rankJson(const RankEntry& e) {
    return {{"rank", e.rank}, {"score", e.score}, {"user_data", e.entry}};
}
}  // namespace

struct GameService::Caller {
    Account account;
    std::string tokenHash;
};

// The storage is held by reference and must outlive the service.
GameService::GameService(Storage& storage, ServerConfig config, Clock now)
    : storage_(storage), config_(std::move(config)), now_(std::move(now)) {
    if (!now_)
        now_ = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
        };
}

// This list also decides which paths the HTTPS server routes. In handle the last path has no test
// of its own, so a path added here without a branch there would be treated as "/leaderboard/get".
const std::vector<std::string>& GameService::Paths() {
    static const std::vector<std::string> list = {"/user/info",
                                                  "/user/auth",
                                                  "/user/nick",
                                                  "/user/out",
                                                  "/user/cancel",
                                                  "/game/save",
                                                  "/game/get",
                                                  "/game/reward",
                                                  "/game/receive",
                                                  "/leaderboard/info",
                                                  "/leaderboard/save",
                                                  "/leaderboard/range",
                                                  "/leaderboard/pre_range",
                                                  "/leaderboard/user_data",
                                                  "/leaderboard/get"};
    return list;
}

// The hash has no salt, so the same token always gives the same 64 characters and can be looked up
// by them.
std::string GameService::TokenHash(const std::string& token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return hex(digest, sizeof digest);
}

bool GameService::IsKnownPath(const std::string& path) {
    return std::find(Paths().begin(), Paths().end(), path) != Paths().end();
}

// Rounds count from 1, and a time before the epoch falls into round 1. With an epoch of 1000 and a
// period of 100, time 1250 gives index 2, so round 3 from 1200 to 1300; at 1300 round 4 begins.
// The period is a divisor and must not be zero.
GameService::Round GameService::WeeklyRound(int64_t time) const {
    int64_t since = std::max<int64_t>(0, time - config_.weeklyEpoch);
    int64_t index = since / config_.weeklyPeriodSeconds;
    int64_t start = config_.weeklyEpoch + index * config_.weeklyPeriodSeconds;
    return {index + 1, start, start + config_.weeklyPeriodSeconds};
}

json GameService::Handle(const std::string& path, const Form& form) {
    // Only storage errors are caught here; the details go to stderr and the client sees just the
    // code.
    try {
        return handle(path, form);
    } catch (const StorageError& e) {
        std::fprintf(stderr, "brickvolley-server: %s failed in the storage: %s\n", path.c_str(), e.what());
        return answer(kServer);
    }
}

std::string GameService::Answer(const std::string& path, const Form& form) {
    // Every string of an answer passed the checks above or came from the game's own JSON; should a
    // stored text still hold a byte that is not UTF-8, it is sent replaced rather than thrown on.
    return Handle(path, form).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Counts requests per account in fixed clock minutes: second 119 is in minute 1, second 120 starts
// minute 2 with a fresh count. The count rises before the comparison, so with a limit of 3 the
// third request passes and the fourth is refused. Refused requests count too.
bool GameService::rateLimited(int64_t accountId, int64_t now) {
    std::lock_guard lock(limitMutex_);
    int64_t minute = now / 60;
    // Keeps the map from growing with every account ever seen. Dropping a counter of another
    // minute loses nothing, as it would be reset on its next use anyway.
    if (windows_.size() > 100000) {
        std::erase_if(windows_, [&](const auto& w) { return w.second.minute != minute; });
    }
    Window& w = windows_[accountId];
    if (w.minute != minute) w = {minute, 0};
    return ++w.count > config_.requestsPerMinute;
}

json GameService::handle(const std::string& path, const Form& form) {
    // A missing field is an empty optional, which is unequal to any string, so it is refused like
    // a wrong code.
    if (!IsKnownPath(path) || field(form, "game_code") != config_.gameCode) return answer(kParam);
    // Read once, so that all checks and stored times of one request agree.
    const int64_t now = now_();

    // Looks an account up; one whose withdrawal delay has run out is deleted on the way.
    auto liveAccount = [&](std::optional<Account> a) -> std::optional<Account> {
        if (a && isWithdrawn(*a) && a->outTime <= now) {
            storage_.DeleteAccount(a->id);
            return std::nullopt;
        }
        return a;
    };

    // "/user/info" and "/user/cancel" prove the game by the auth code, not by a token.
    if (path == "/user/info" || path == "/user/cancel") {
        auto code = field(form, "auth_code");
        auto userId = field(form, "user_id");
        if (!code || field(form, "platform") != std::string("google") || !userId ||
            !plainText(*userId, kMaxUserId, "._:-"))
            return answer(kParam);
        auto plain = Crypto::ReadAuthCode(*code, config_.authKey, config_.authIv);
        auto stamp = decimal(plain);
        // The auth code must hold a time close to the server's, early or late. With a window of
        // 300 and now at 10000, stamps from 9700 to 10300 pass.
        if (!stamp || std::llabs(*stamp - now) > config_.authWindowSeconds) return answer(kParam);
        auto account = liveAccount(storage_.FindAccount(*userId));
        if (path == "/user/cancel") {
            if (!account) return answer(kParam);
            // Zero times clear the withdrawal, since a request time above zero is what marks one.
            // An account that was not withdrawn gets success too, so repeating the call does no
            // harm.
            if (isWithdrawn(*account)) storage_.SetWithdrawal(account->id, 0, 0);
            return answer(kSuccess);
        }
        // The first visit creates the account, and so does a return after the withdrawal delay has
        // run out, as the old account was deleted just above.
        if (!account) account = storage_.CreateAccount(*userId, now);
        if (isBanned(*account, now) || isWithdrawn(*account)) return faultAnswer(*account, now);
        std::string token = newToken();
        // The storage gets only the hash; the plain token leaves in this answer and cannot be read
        // back later.
        storage_.PutToken(TokenHash(token), account->id, now + config_.tokenLifetimeSeconds);
        json j = answer(kSuccess);
        j["user_data"] = {{"user_token", token}, {"nickname", account->nickname}};
        return j;
    }

    // Every other path carries the access token.
    auto token = field(form, "user_token");
    // A token of the wrong shape is a bad parameter and costs no storage lookup; a well-formed but
    // unknown one gets the token code below.
    if (!token || token->size() != 2 * kTokenBytes || !plainText(*token, 2 * kTokenBytes, ""))
        return answer(kParam);
    Caller caller;
    caller.tokenHash = TokenHash(*token);
    auto row = storage_.FindToken(caller.tokenHash);
    // The token is already dead in the second it expires.
    if (!row || row->expiresAt <= now) return answer(kToken);
    auto account = liveAccount(storage_.FindAccountById(row->accountId));
    if (!account) return answer(kToken);
    caller.account = *account;
    if (isBanned(caller.account, now) || isWithdrawn(caller.account)) return faultAnswer(caller.account, now);
    // Counted after the token and account checks, so bad tokens and banned or withdrawn accounts
    // add nothing to the counters.
    if (rateLimited(caller.account.id, now)) return answer(kLimit);
    const int64_t id = caller.account.id;

    if (path == "/user/auth") {
        // Only this path prolongs a token; the others leave its expiry as it is.
        storage_.ExtendToken(caller.tokenHash, now + config_.tokenLifetimeSeconds);
        json j = answer(kSuccess);
        j["user_data"] = {{"nickname", caller.account.nickname}};
        return j;
    }
    if (path == "/user/nick") {
        auto nickname = field(form, "nickname");
        if (!nickname || !plainText(*nickname, kMaxNickname, "")) return answer(kParam);
        std::string key = lowerAscii(*nickname);
        // Looks for each banned word anywhere in the name, with both sides in lower case. Empty
        // words are skipped because an empty string is found in every name and would ban them all.
        for (const std::string& word : config_.bannedWords)
            if (!word.empty() && key.find(lowerAscii(word)) != std::string::npos)
                return answer(kNicknameBanned);
        return answer(storage_.SetNickname(id, *nickname) ? kSuccess : kNicknameTaken);
    }
    if (path == "/user/out") {
        auto days = decimal(field(form, "delay_day"));
        if (!days || *days < 0 || *days > kMaxDelayDays) return answer(kParam);
        // The account stays until the delay is over: 7 days put the end 604800 seconds ahead.
        // Until then requests with its token get the withdrawn answer, and "/user/cancel" can undo
        // it. With 0 days the next request that looks the account up deletes it.
        storage_.SetWithdrawal(id, now, now + *days * kSecondsPerDay);
        return answer(kSuccess);
    }

    if (path == "/game/save" || path == "/game/get") {
        auto key = field(form, "game_key");
        if (!key || !plainText(*key, kMaxGameKey, "_")) return answer(kParam);
        if (path == "/game/get") {
            json j = answer(kSuccess);
            // Without a save under this key the object stays empty and the answer is still a
            // success. A save is returned as the text that was stored, not as nested JSON.
            j["game_data"] = json::object();
            if (auto data = storage_.LoadGame(id, *key)) j["game_data"][*key] = *data;
            return j;
        }
        auto data = field(form, "game_data");
        // The size is checked before parsing, so the parser only sees text within the configured
        // limit.
        if (!data || data->empty() || data->size() > config_.maxGameDataBytes) return answer(kParam);
        // Only what the game can read back is kept: its own reader refuses deeper nesting too.
        if (auto parsed = readJson(*data); !parsed || !parsed->is_object()) return answer(kParam);
        // Stores the text as it was sent; the parsed value served only as a check.
        storage_.SaveGame(id, *key, *data, now);
        return answer(kSuccess);
    }
    if (path == "/game/reward") {
        json list = json::array();
        for (const PendingReward& r : storage_.PendingRewards(id)) {
            json items = json::array();
            // The amount is sent as a string, not as a number.
            for (const RewardItem& i : r.items)
                items.push_back({{"reward_code", i.type}, {"reward_amount", std::to_string(i.amount)}});
            list.push_back({{"reward_code", r.code}, {"reward_memo", r.memo}, {"reward_data", items}});
        }
        json j = answer(kSuccess);
        j["reward_data"] = list;
        return j;
    }
    if (path == "/game/receive") {
        auto code = field(form, "reward_code");
        if (!code || !plainText(*code, kMaxRewardCode, "_-")) return answer(kParam);
        return answer(storage_.ReceiveReward(id, *code, now) ? kSuccess : kParam);
    }

    // Leaderboards.
    auto lbCode = field(form, "lb_code");
    if (!lbCode || (*lbCode != config_.weeklyCode && *lbCode != config_.manualCode)) return answer(kParam);
    const bool weekly = *lbCode == config_.weeklyCode;
    // The weekly round follows from the clock, the manual one from the storage. A manual round has
    // no times, so its start and end are sent as 0.
    const Round round = weekly ? WeeklyRound(now) : Round{storage_.ManualRound(*lbCode), 0, 0};

    // The entry text as stored: the national code the game sent beside the nickname the account has
    // registered, so a board never shows a name the nickname rules did not pass.
    auto entryText = [&]() -> std::optional<std::string> {
        auto text = field(form, "user_data");
        if (!text || text->size() > kMaxEntryText) return std::nullopt;
        std::optional<json> e = readJson(*text);
        if (!e || !e->is_object()) return std::nullopt;
        std::string national;
        if (auto it = e->find("national_code"); it != e->end()) {
            if (!it->is_string()) return std::nullopt;
            national = it->get<std::string>();
            if (!national.empty() && !plainText(national, kMaxNationalCode, "")) return std::nullopt;
        }
        return json{{"nickname", caller.account.nickname}, {"national_code", national}}.dump();
    };
    // A round below 1 gives an empty list and an empty object without asking the storage. The
    // caller's own rank is looked up separately, so it is present even when it lies outside the
    // range.
    auto rankData = [&](int64_t r, int64_t first, int64_t last) {
        json list = json::array();
        if (r >= 1)
            for (const RankEntry& e : storage_.Range(*lbCode, r, first, last)) list.push_back(rankJson(e));
        json mine = json::object();
        if (r >= 1)
            if (auto own = storage_.RankOf(*lbCode, r, id)) mine = rankJson(*own);
        return json{{"rank_list", list}, {"rank_info", mine}};
    };

    if (path == "/leaderboard/info") {
        json j = answer(kSuccess);
        j["lb_data"] = {{"round", round.round}, {"start_time", round.start}, {"end_time", round.end}};
        return j;
    }
    if (path == "/leaderboard/save") {
        auto entry = entryText();
        auto score = decimal(field(form, "score"));
        if (!entry || !score || *score < 0 || *score > kMaxScore) return answer(kParam);
        storage_.SubmitScore(*lbCode, round.round, id, *score, *entry, now);
        return answer(kSuccess);
    }
    if (path == "/leaderboard/user_data") {
        auto entry = entryText();
        if (!entry) return answer(kParam);
        storage_.UpdateEntry(*lbCode, round.round, id, *entry);
        return answer(kSuccess);
    }
    if (path == "/leaderboard/range" || path == "/leaderboard/pre_range") {
        auto first = decimal(field(form, "rank_start"));
        auto last = decimal(field(form, "rank_end"));
        // The order guards the subtraction: with first at least 1 and last not below it, the
        // difference cannot overflow. Ranks 1 to 100 differ by 99 and pass; 1 to 101 differ by 100
        // and are refused.
        if (!first || !last || *first < 1 || *last < *first || *last - *first >= kMaxRangeRows)
            return answer(kParam);
        // In round 1 the previous round is 0, which rankData answers with empty results and not an
        // error.
        int64_t r = path == "/leaderboard/range" ? round.round : round.round - 1;
        json j = answer(kSuccess);
        j["rank_data"] = rankData(r, *first, *last);
        return j;
    }
    // "/leaderboard/get": the top of one round, this one or an earlier one.
    auto asked = decimal(field(form, "round"));
    // Future rounds are refused; the current one is allowed and shows the standings so far.
    if (!asked || *asked < 1 || *asked > round.round) return answer(kParam);
    json j = answer(kSuccess);
    j["lb_data"] = {{"round", *asked}};
    j["rank_data"] = rankData(*asked, 1, kMaxRangeRows);
    return j;
}

}  // namespace bvserver
