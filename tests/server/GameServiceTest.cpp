// The game server's rules, driven straight through GameService against each storage: SQLite always,
// PostgreSQL when its server binaries are installed (a throwaway cluster). Weekly rounds, ranks,
// nicknames, withdrawal, bans, limits, and the validation of every field.
#ifdef BV_HAVE_SERVER
#include "GameService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameServer.h"
#include "SqlConnection.h"
#include "online/Crypto.h"
#include "support/PostgresCluster.h"
#include "support/TempDir.h"

using bvserver::GameService;
using nlohmann::json;

namespace {
// Ten full weeks of 604800 s after 2024-01-01 00:00:00 UTC, plus one hour. Rounds count from 1, so
// ten finished rounds make this the eleventh; the round numbers expected below depend on it.
constexpr int64_t kStart = 1704067200 + 10 * 604800 + 3600;  // an hour into round 11

bvserver::ServerConfig testConfig() {
    std::string error;
    auto c = bvserver::LoadServerConfig(bvserver::DefaultGameSettings(), "", error);
    EXPECT_TRUE(c) << error;
    // Low enough for TokensExpireAndLimitsHold to reach with 25 calls. A rule that sends many
    // requests on one token has to stay under it or move `now` to another minute.
    c->requestsPerMinute = 20;
    return *c;
}
}  // namespace

// Each rule is a method, run against SQLite by one test each and against PostgreSQL all in one test,
// so the throwaway cluster starts once (every test runs in its own process).
class GameServiceRules {
  public:
    /// `url` empty: SQLite in a fresh folder; otherwise a PostgreSQL database, emptied first.
    explicit GameServiceRules(const std::string& url) {
        // The PostgreSQL database serves one rule after another, so the schema is dropped here,
        // before OpenStorage works on it; otherwise accounts such as "a" would be left over from
        // the rule before.
        if (!url.empty())
            bvserver::OpenPostgres(url)->Script("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
        storage = bvserver::OpenStorage(url, dir.path());
        config = testConfig();
        // The service takes its time from this function, so a test moves the clock by assigning
        // `now`. The lambda holds the object's address, so the object must stay where it was
        // built.
        service = std::make_unique<GameService>(*storage, config, [this] { return now; });
    }

    // Adds the game code so that callers list only the fields they are about. The form is taken by
    // value, so a case's own form stays unchanged.
    json Call(const std::string& path, GameService::Form form) {
        form.emplace("game_code", config.gameCode);
        return service->Handle(path, form);
    }
    // An auth code is a time in seconds, encrypted with the configured key and IV. Passing the
    // time in lets a test make codes that are too old or too new.
    std::string AuthCode(int64_t at) {
        return *Crypto::CreateAuthCode(std::to_string(at), config.authKey, config.authIv);
    }
    // /user/info creates the account when the id is new and gives a token, which later requests
    // carry in place of the id.
    std::string SignUp(const std::string& userId) {
        json a =
            Call("/user/info", {{"auth_code", AuthCode(now)}, {"platform", "google"}, {"user_id", userId}});
        EXPECT_EQ(a["result_code"], 1) << a.dump();
        return a["user_data"].value("user_token", "");
    }
    // The entry text says "x", which is not a nickname any rule registers, so a board that copied
    // it would be noticed.
    json Submit(const std::string& token, const std::string& code, int64_t score) {
        return Call("/leaderboard/save", {{"user_token", token},
                                          {"lb_code", code},
                                          {"user_data", R"({"nickname":"x","national_code":"KR"})"},
                                          {"score", std::to_string(score)}});
    }
    // Ranks 1 to 100 are as many as one request may ask for here: EveryFieldIsValidated has 1 to
    // 101 refused. The path picks the current or the previous round.
    json Range(const std::string& token, const std::string& path, const std::string& code) {
        return Call(path,
                    {{"user_token", token}, {"lb_code", code}, {"rank_start", "1"}, {"rank_end", "100"}});
    }

    // Members are destroyed from last to first: the service goes before the storage it was built
    // on, and the storage before the folder that holds its files. Keep this order.
    TempDir dir;
    std::unique_ptr<bvserver::Storage> storage;
    bvserver::ServerConfig config;
    std::unique_ptr<GameService> service;
    int64_t now = kStart;

  public:
    void AWeeklyRoundRollsOverAndKeepsThePreviousRound() {
        const std::string a = SignUp("a"), b = SignUp("b");
        ASSERT_EQ(Call("/user/nick", {{"user_token", a}, {"nickname", "Alpha"}})["result_code"], 1);
        json info = Call("/leaderboard/info", {{"user_token", a}, {"lb_code", config.weeklyCode}});
        EXPECT_EQ(info["lb_data"]["round"], 11);
        EXPECT_EQ(info["lb_data"]["end_time"].get<int64_t>() - info["lb_data"]["start_time"].get<int64_t>(),
                  604800);
        EXPECT_EQ(Submit(a, config.weeklyCode, 300)["result_code"], 1);
        EXPECT_EQ(Submit(b, config.weeklyCode, 500)["result_code"], 1);
        EXPECT_EQ(Submit(a, config.weeklyCode, 200)["result_code"], 1)
            << "a lower total keeps the better one";

        // The end belongs to the next round: at exactly end_time the round is 12.
        now = info["lb_data"]["end_time"].get<int64_t>();  // the next round begins
        EXPECT_EQ(Call("/leaderboard/info",
                       {{"user_token", a}, {"lb_code", config.weeklyCode}})["lb_data"]["round"],
                  12);
        // 40 is less than a's 300, yet it counts, because the best total is kept per round.
        EXPECT_EQ(Submit(a, config.weeklyCode, 40)["result_code"], 1);
        json current = Range(a, "/leaderboard/range", config.weeklyCode)["rank_data"];
        ASSERT_EQ(current["rank_list"].size(), 1u);
        EXPECT_EQ(current["rank_list"][0]["score"], 40);
        json previous = Range(a, "/leaderboard/pre_range", config.weeklyCode)["rank_data"];
        ASSERT_EQ(previous["rank_list"].size(), 2u);
        EXPECT_EQ(previous["rank_list"][0]["score"], 500);
        EXPECT_EQ(previous["rank_list"][1]["rank"], 2);
        EXPECT_EQ(previous["rank_list"][1]["score"], 300);
        EXPECT_EQ(json::parse(previous["rank_list"][1]["user_data"].get<std::string>()),
                  json::parse(R"({"nickname":"Alpha","national_code":"KR"})"))
            << "the board shows the registered nickname, whatever the entry text said";
        EXPECT_EQ(previous["rank_info"]["rank"], 2);

        // The manual board has its own rounds, moved by the operator only.
        EXPECT_EQ(Submit(a, config.manualCode, 9)["result_code"], 1);
        // Closes the manual round by hand, with `now` unchanged: the 9 leaves the current board
        // and turns up as the previous round.
        storage->ResetManualRound(config.manualCode);
        EXPECT_TRUE(Range(a, "/leaderboard/range", config.manualCode)["rank_data"]["rank_list"].empty());
        EXPECT_EQ(Range(a, "/leaderboard/pre_range", config.manualCode)["rank_data"]["rank_list"][0]["score"],
                  9);
    }

  public:
    void RanksOrderByScoreThenByTheEarlierSubmission() {
        std::vector<std::string> tokens;
        for (int i = 0; i < 5; ++i) tokens.push_back(SignUp("p" + std::to_string(i)));
        const int scores[] = {50, 70, 50, 10, 70};
        for (int i = 0; i < 5; ++i) {
            // A second apart, so that equal scores have an earlier and a later submission to be
            // ordered by.
            now += 1;
            ASSERT_EQ(Submit(tokens[static_cast<size_t>(i)], config.weeklyCode, scores[i])["result_code"], 1);
        }
        // The full order is p1 70, p4 70, p0 50, p2 50, p3 10. Ranks 2 to 4 therefore hold p4, p0
        // and p2; both ends are included and ties do not share a rank.
        json r = Call("/leaderboard/range", {{"user_token", tokens[2]},
                                             {"lb_code", config.weeklyCode},
                                             {"rank_start", "2"},
                                             {"rank_end", "4"}});
        const json& list = r["rank_data"]["rank_list"];
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0]["rank"], 2);
        EXPECT_EQ(list[0]["score"], 70);
        EXPECT_EQ(list[1]["score"], 50);
        EXPECT_EQ(list[2]["score"], 50);
        EXPECT_EQ(r["rank_data"]["rank_info"]["rank"], 4) << "p2 tied with p0, who was first";
    }

  public:
    void NicknamesAreCheckedTakenAndBanned() {
        const std::string a = SignUp("a"), b = SignUp("b");
        struct Case {
            const char* nick;
            int code;
        };
        // 1 is accepted, -9 a malformed name, -3 a forbidden one. Thirteen letters pass and
        // fourteen do not; hyphen, space and non-ASCII letters are refused. "volley" after
        // "Volley" passes because a name does not collide with the account's own.
        for (const Case& c : {Case{"Volley", 1}, Case{"volley", 1}, Case{"", -9}, Case{"fourteen-chars", -9},
                              Case{"ABCDEFGHIJKLMN", -9}, Case{"ABCDEFGHIJKLM", 1}, Case{"Ünï", -9},
                              Case{"a b", -9}, Case{"SuperAdmin1", -3}})
            EXPECT_EQ(Call("/user/nick", {{"user_token", a}, {"nickname", c.nick}})["result_code"], c.code)
                << c.nick;
        // The loop left a with its last accepted name, ABCDEFGHIJKLM, so Volley has to be
        // registered again before b can clash with it.
        ASSERT_EQ(Call("/user/nick", {{"user_token", a}, {"nickname", "Volley"}})["result_code"], 1);
        EXPECT_EQ(Call("/user/nick", {{"user_token", b}, {"nickname", "VOLLEY"}})["result_code"], -2)
            << "taken, whatever the letter case";
        json again = Call("/user/auth", {{"user_token", a}});
        EXPECT_EQ(again["user_data"]["nickname"], "Volley");
    }

  public:
    void EveryFieldIsValidated() {
        const std::string t = SignUp("v");
        const std::string w = config.weeklyCode;
        struct Case {
            const char* path;
            GameService::Form form;
        };
        // One byte over the limit even before the JSON around it is added.
        const std::string big(config.maxGameDataBytes + 1, ' ');
        // Small, but nested deeper than the game's own reader takes: kept, the profile could never
        // be read back.
        const std::string deep = "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}";
        // A case spoils one thing and keeps the rest of the request valid, so the -9 comes from
        // that. Several probe the ends of a range: auth codes 601 s off either way, an id of 129
        // characters, a score of 2147483648 (one above the largest signed 32-bit integer) and rank
        // 101.
        const Case cases[] = {
            {"/user/info", {{"auth_code", "garbage"}, {"platform", "google"}, {"user_id", "v"}}},
            {"/user/info", {{"auth_code", AuthCode(now - 601)}, {"platform", "google"}, {"user_id", "v"}}},
            {"/user/info", {{"auth_code", AuthCode(now + 601)}, {"platform", "google"}, {"user_id", "v"}}},
            {"/user/info", {{"auth_code", AuthCode(now)}, {"platform", "other"}, {"user_id", "v"}}},
            {"/user/info",
             {{"auth_code", AuthCode(now)}, {"platform", "google"}, {"user_id", "a'; DROP TABLE x"}}},
            {"/user/info",
             {{"auth_code", AuthCode(now)}, {"platform", "google"}, {"user_id", std::string(129, 'a')}}},
            {"/user/cancel", {{"auth_code", AuthCode(now)}, {"platform", "google"}, {"user_id", "nobody"}}},
            {"/game/save", {{"user_token", t}, {"game_key", "main"}, {"game_data", "{not json"}}},
            {"/game/save", {{"user_token", t}, {"game_key", "main"}, {"game_data", "[1]"}}},
            {"/game/save",
             {{"user_token", t}, {"game_key", "main"}, {"game_data", "{\"a\":\"" + big + "\"}"}}},
            {"/game/save", {{"user_token", t}, {"game_key", "main"}, {"game_data", deep}}},
            {"/game/save", {{"user_token", t}, {"game_key", "main"}, {"game_data", R"({"a":1e999})"}}},
            {"/game/save", {{"user_token", t}, {"game_key", "../x"}, {"game_data", "{}"}}},
            {"/game/get", {{"user_token", t}}},
            {"/game/receive", {{"user_token", t}, {"reward_code", "none"}}},
            {"/user/out", {{"user_token", t}, {"delay_day", "-1"}}},
            {"/user/out", {{"user_token", t}, {"delay_day", "30x"}}},
            {"/leaderboard/info", {{"user_token", t}, {"lb_code", "other"}}},
            {"/leaderboard/save", {{"user_token", t}, {"lb_code", w}, {"user_data", "{}"}, {"score", "-5"}}},
            {"/leaderboard/save",
             {{"user_token", t}, {"lb_code", w}, {"user_data", "{}"}, {"score", "2147483648"}}},
            {"/leaderboard/save", {{"user_token", t}, {"lb_code", w}, {"user_data", "[]"}, {"score", "5"}}},
            {"/leaderboard/save",
             {{"user_token", t},
              {"lb_code", w},
              {"user_data", R"({"national_code":"<script>"})"},
              {"score", "5"}}},
            {"/leaderboard/user_data", {{"user_token", t}, {"lb_code", w}, {"user_data", R"({"n":[[[)"}}},
            {"/leaderboard/range",
             {{"user_token", t}, {"lb_code", w}, {"rank_start", "0"}, {"rank_end", "5"}}},
            {"/leaderboard/range",
             {{"user_token", t}, {"lb_code", w}, {"rank_start", "1"}, {"rank_end", "101"}}},
            {"/leaderboard/range",
             {{"user_token", t}, {"lb_code", w}, {"rank_start", "9"}, {"rank_end", "2"}}},
            {"/leaderboard/get", {{"user_token", t}, {"lb_code", w}, {"round", "99"}}},
            {"/user/auth", {{"user_token", "short"}}},
            {"/unknown", {{"user_token", t}}},
        };
        for (const Case& c : cases) EXPECT_EQ(Call(c.path, c.form)["result_code"], -9) << c.path;
        // Goes past Call, which would add the right game code.
        EXPECT_EQ(
            service->Handle("/user/auth", {{"user_token", t}, {"game_code", "other.game"}})["result_code"],
            -9);
        // Sixty-four letters have the form of a token, so this passes the field check and fails
        // only at the lookup: -21, where "short" gave -9.
        EXPECT_EQ(Call("/user/auth", {{"user_token", std::string(64, 'a')}})["result_code"], -21)
            << "unknown token";
        now += 60;  // a new minute: the cases above took this one's requests
        EXPECT_EQ(Call("/user/auth", {{"user_token", t}})["result_code"], 1)
            << "nothing above broke the account";
    }

  public:
    void TokensExpireAndLimitsHold() {
        const std::string t = SignUp("t");
        // With a lifetime of L, the first use at L - 1 renews the token, which is why the second
        // at 2L - 2 still works. Then a gap of exactly L ends it: a token is good for less than L
        // after its last use.
        now += config.tokenLifetimeSeconds - 1;
        EXPECT_EQ(Call("/user/auth", {{"user_token", t}})["result_code"], 1) << "and its life starts again";
        now += config.tokenLifetimeSeconds - 1;
        EXPECT_EQ(Call("/game/get", {{"user_token", t}, {"game_key", "main"}})["result_code"], 1);
        now += config.tokenLifetimeSeconds;
        EXPECT_EQ(Call("/game/get", {{"user_token", t}, {"game_key", "main"}})["result_code"], -21);

        const std::string u = SignUp("u");
        // Integer division rounds down to the current minute and + 1 gives the next one. The
        // sign-up falls in the minute before, and all 25 calls share one second, so 20 pass and 5
        // get -91.
        now = (now / 60 + 1) * 60;  // the start of a minute
        int limited = 0;
        for (int i = 0; i < 25; ++i)
            if (Call("/game/get", {{"user_token", u}, {"game_key", "main"}})["result_code"] == -91) ++limited;
        EXPECT_EQ(limited, 5) << "20 requests per minute in this configuration";
        now += 60;
        EXPECT_EQ(Call("/game/get", {{"user_token", u}, {"game_key", "main"}})["result_code"], 1);
    }

  public:
    void AWithdrawnAccountIsDeletedAfterItsDelayUnlessCancelled() {
        const std::string t = SignUp("w");
        ASSERT_EQ(
            Call("/game/save",
                 {{"user_token", t}, {"game_key", "main"}, {"game_data", R"({"Stage":5})"}})["result_code"],
            1);
        ASSERT_EQ(Call("/user/out", {{"user_token", t}, {"delay_day", "30"}})["result_code"], 1);
        json during =
            Call("/user/info", {{"auth_code", AuthCode(now)}, {"platform", "google"}, {"user_id", "w"}});
        // Signing in during the delay does not revive the account: the answer is -19 with both
        // times, the end being 30 * 86400 = 2592000 s after the withdrawal.
        EXPECT_EQ(during["result_code"], -19);
        EXPECT_EQ(during["request_time"], now);
        EXPECT_EQ(during["out_time"], now + 30 * 86400);
        EXPECT_EQ(Call("/game/get", {{"user_token", t}, {"game_key", "main"}})["result_code"], -19);

        // Exactly at out_time the old account is over, so signing up with the same id makes a new,
        // empty one; the old token belongs to nobody and gets -21 instead of -19.
        now += 30 * 86400;
        const std::string fresh = SignUp("w");
        EXPECT_EQ(Call("/game/get", {{"user_token", fresh}, {"game_key", "main"}})["game_data"],
                  json::object())
            << "a new account: the old profile is gone";
        EXPECT_EQ(Call("/game/get", {{"user_token", t}, {"game_key", "main"}})["result_code"], -21);

        // Banned: -11 with the details, on sign-in and on any request, until the ban ends.
        auto account = storage->FindAccount("w");
        // The ban is set straight in the storage, from now to now + 100. The end lies outside it:
        // at exactly now + 100 the same token works again.
        storage->SetBan(account->id, now, now + 100, "abuse");
        json banned =
            Call("/user/info", {{"auth_code", AuthCode(now)}, {"platform", "google"}, {"user_id", "w"}});
        EXPECT_EQ(banned["result_code"], -11);
        EXPECT_EQ(banned["reason"], "abuse");
        EXPECT_EQ(Call("/user/auth", {{"user_token", fresh}})["result_code"], -11);
        now += 100;
        EXPECT_EQ(Call("/user/auth", {{"user_token", fresh}})["result_code"], 1);
    }

  public:
    void RewardsAreListedUntilReceivedOnce() {
        const std::string t = SignUp("r");
        auto account = storage->FindAccount("r");
        storage->QueueReward(account->id, {"c1", "first", {{"Ruby", 100}}}, now);
        storage->QueueReward(account->id, {"c2", "second", {{"Ball", 7}}}, now);
        EXPECT_EQ(Call("/game/reward", {{"user_token", t}})["reward_data"].size(), 2u);
        EXPECT_EQ(Call("/game/receive", {{"user_token", t}, {"reward_code", "c1"}})["result_code"], 1);
        // A received reward is off the list, so the second try gets the same -9 as a code that
        // never existed.
        EXPECT_EQ(Call("/game/receive", {{"user_token", t}, {"reward_code", "c1"}})["result_code"], -9);
        json left = Call("/game/reward", {{"user_token", t}})["reward_data"];
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0]["reward_code"], "c2");
        // Queued as the number 7 but sent as text, so the comparison is with a string.
        EXPECT_EQ(left[0]["reward_data"][0]["reward_amount"], "7");
    }
};

TEST(GameServiceSqlite, AWeeklyRoundRollsOverAndKeepsThePreviousRound) {
    // The temporary lives to the end of the statement, so the storage and its folder exist for the
    // whole rule. Each test builds its own and starts empty.
    GameServiceRules("").AWeeklyRoundRollsOverAndKeepsThePreviousRound();
}
TEST(GameServiceSqlite, RanksOrderByScoreThenByTheEarlierSubmission) {
    GameServiceRules("").RanksOrderByScoreThenByTheEarlierSubmission();
}
TEST(GameServiceSqlite, NicknamesAreCheckedTakenAndBanned) {
    GameServiceRules("").NicknamesAreCheckedTakenAndBanned();
}
TEST(GameServiceSqlite, EveryFieldIsValidated) {
    GameServiceRules("").EveryFieldIsValidated();
}
TEST(GameServiceSqlite, TokensExpireAndLimitsHold) {
    GameServiceRules("").TokensExpireAndLimitsHold();
}
TEST(GameServiceSqlite, AWithdrawnAccountIsDeletedAfterItsDelayUnlessCancelled) {
    GameServiceRules("").AWithdrawnAccountIsDeletedAfterItsDelayUnlessCancelled();
}
TEST(GameServiceSqlite, RewardsAreListedUntilReceivedOnce) {
    GameServiceRules("").RewardsAreListedUntilReceivedOnce();
}

TEST(GameServiceSqlite, AnAnswerIsAlwaysTextEvenForAStoredByteThatIsNotUtf8) {
    // Nothing the service accepts holds such a byte; a database edited by hand may.
    GameServiceRules rules("");
    const std::string t = rules.SignUp("u");
    // Goes round /game/save and its checks, straight to the storage.
    rules.storage->SaveGame(rules.storage->FindAccount("u")->id, "main", "{\"a\":\"\xff\"}", rules.now);
    GameService::Form form = {{"user_token", t}, {"game_key", "main"}, {"game_code", rules.config.gameCode}};
    // Parsing with exceptions off turns broken text into a discarded value, which the is_object
    // check catches instead of the test ending in a throw.
    json answer = json::parse(rules.service->Answer("/game/get", form), nullptr, false);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["result_code"], 1);
    EXPECT_EQ(answer["game_data"]["main"], "{\"a\":\"\xef\xbf\xbd\"}") << "sent as U+FFFD";
}

TEST(GameServicePostgres, AConnectionTheDatabaseDroppedIsMadeAgainOnTheNextRequest) {
    const std::string& url = PostgresCluster::Url();
    if (url.empty()) GTEST_SKIP() << "the PostgreSQL server binaries are not installed";
    // Whatever happens below, the cluster runs again for the tests after this one.
    struct Restart {
        // Declared before `rules`, so it runs after the rules' storage is closed, and also when an
        // ASSERT leaves the test early.
        ~Restart() { PostgresCluster::Start(); }
    } restart;
    GameServiceRules rules(url);
    const std::string t = rules.SignUp("r");
    auto save = [&](const std::string& data) {
        return rules.Call("/game/save",
                          {{"user_token", t}, {"game_key", "main"}, {"game_data", data}})["result_code"];
    };
    ASSERT_EQ(save(R"({"stage":3})"), 1);

    // Restarted between two requests: the next one finds its connection dropped, makes it again
    // and is served as if nothing happened.
    ASSERT_TRUE(PostgresCluster::Stop());
    ASSERT_TRUE(PostgresCluster::Start());
    // The token from before the restart still counts, because accounts are kept in the database
    // and do not depend on the connection.
    EXPECT_EQ(save(R"({"stage":4})"), 1);
    EXPECT_EQ(rules.Call("/user/auth", {{"user_token", t}})["result_code"], 1);

    // Down: every request answers the storage fault, and the server stays up.
    ASSERT_TRUE(PostgresCluster::Stop());
    // The fault comes back as an ordinary result code: Handle returns -99 and throws nothing, so
    // the service object can go on being used.
    EXPECT_EQ(save(R"({"stage":5})"), -99);
    EXPECT_EQ(rules.Call("/game/get", {{"user_token", t}, {"game_key", "main"}})["result_code"], -99);

    // Back: served again, and nothing of the failed save was kept.
    ASSERT_TRUE(PostgresCluster::Start());
    json got = rules.Call("/game/get", {{"user_token", t}, {"game_key", "main"}});
    EXPECT_EQ(got["result_code"], 1);
    EXPECT_EQ(got["game_data"]["main"], R"({"stage":4})");
}

TEST(GameServicePostgres, EveryRuleHoldsOnPostgres) {
    const std::string& url = PostgresCluster::Url();
    if (url.empty()) GTEST_SKIP() << "the PostgreSQL server binaries are not installed";
    // Every line builds its own object, whose constructor empties the schema, and destroys it at
    // the semicolon. The rules therefore do not see each other's accounts, although two of them
    // sign up "a" and "b".
    GameServiceRules(url).AWeeklyRoundRollsOverAndKeepsThePreviousRound();
    GameServiceRules(url).RanksOrderByScoreThenByTheEarlierSubmission();
    GameServiceRules(url).NicknamesAreCheckedTakenAndBanned();
    GameServiceRules(url).EveryFieldIsValidated();
    GameServiceRules(url).TokensExpireAndLimitsHold();
    GameServiceRules(url).AWithdrawnAccountIsDeletedAfterItsDelayUnlessCancelled();
    GameServiceRules(url).RewardsAreListedUntilReceivedOnce();
}
#endif
