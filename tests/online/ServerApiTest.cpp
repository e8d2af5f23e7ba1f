// The server client against the real game server on loopback: every path's success, the failure
// codes and what data each keeps, time-outs, unreadable answers and a certificate from another CA.
#ifdef BV_HAVE_SERVER
#include "online/ServerApi.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "platform/Base64.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "support/EngineFixture.h"
#include "support/LocalGameServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/RealTimePump.h"

using namespace std::chrono_literals;
using nlohmann::json;
using Result = ServerApi::Result;

namespace {
// One operation's outcome: which callback ran, and with what.
struct Outcome {
    // Turns true when either callback runs, and is what Await polls.
    bool done = false;
    bool success = false;
    // Holds a copy of the result, so it can be read long after the callback has returned.
    Result result;
    // The callbacks keep a pointer to this object, so an Outcome must stay in place until its
    // answer has come. The tests hold it in a local and await it there.
    ServerApi::Callback ok() {
        return [this](const Result& r) { set(true, r); };
    }
    // For operations whose success carries no result: code 1 with no data stands in, so the
    // outcome reads like any other success.
    ServerApi::Done okPlain() {
        return [this] { set(true, Result{1, nullptr}); };
    }
    ServerApi::Callback failed() {
        return [this](const Result& r) { set(false, r); };
    }
    void set(bool s, const Result& r) {
        // An operation must call back exactly once, by either path; a second call fails the test
        // here.
        EXPECT_FALSE(done) << "called back twice";
        done = true;
        success = s;
        result = r;
    }
    const json& data() const {
        // Without data a shared JSON null is returned, so the reference stays valid after the call
        // and no empty pointer is followed.
        static const json none;
        return result.data ? *result.data : none;
    }
};
}  // namespace

// The server outlives the engine (bases die in reverse order), so the client's kept-alive
// connections are closed before the server stops and it need not wait them out.
struct WithLocalServer {
    // The short token life lets the expiry test pass it by moving the server's clock 101 seconds.
    LocalGameServer server{R"({"tokenLifetimeSeconds": 100})"};
};
/// A server that takes three requests a minute from one account.
struct WithBusyServer {
    LocalGameServer server{R"({"requestsPerMinute": 3})"};
};

// Server is the first base, so it is built before the engine and destroyed after it. The parameter
// chooses how the server is set up while the helpers stay the same.
template <class Server>
class ServerApiFixture : public Server, public EngineTest {
  protected:
    // The member comes from a base that depends on the template parameter, so it is found only
    // through this.
    ServerApiFixture() { this->server.PointGameHere(); }
    ~ServerApiFixture() override {
        Reachability::SetForTests(std::nullopt);
        // Reading the settings again drops the host, CA file and secret that single tests have put
        // in, so the next test starts from the stored values.
        Settings::Reload();
    }
    // Frames must run for the answer to be delivered, hence the pump. The same outcome is
    // returned, so a check can follow in one expression.
    Outcome& Await(Outcome& o, std::chrono::milliseconds limit = 10000ms) {
        EXPECT_TRUE(PumpUntil(
            app, [&] { return o.done; }, limit))
            << "no answer";
        return o;
    }
    // An unknown user id creates an account and a known one signs in again, so calling this twice
    // with one id gives the token of a renewed sign-in.
    std::string SignUp(const std::string& userId) {
        Outcome o;
        ServerApi::LoginOrSignUp(userId, o.ok(), o.failed());
        Await(o);
        EXPECT_TRUE(o.success) << o.result.code;
        return o.data()["user_data"].value("user_token", "");
    }
};
using ServerApiTest = ServerApiFixture<WithLocalServer>;
using ServerApiLimitTest = ServerApiFixture<WithBusyServer>;

TEST_F(ServerApiLimitTest, TooManyRequestsInAMinuteAnswerMinus91) {
    const std::string token = SignUp("busy-player");
    // A minute's window may turn during the loop; within two windows the limit is met.
    int code = 0;
    // At most three loads pass in each of two windows, so the seventh is refused at the latest and
    // eight tries are enough.
    for (int i = 0; i < 8 && code != ServerApi::Limit; ++i) {
        Outcome get;
        ServerApi::LoadUserInfoFromServer(token, get.ok(), get.failed());
        code = Await(get).result.code;
    }
    EXPECT_EQ(code, ServerApi::Limit);
}

// One player goes through all the operations in turn, and later steps rely on earlier ones: the
// token from the sign-up, the round from the board information, the score from the submission.
TEST_F(ServerApiTest, EveryPathAnswersSuccessWithTheFieldsTheGameReads) {
    Outcome info;
    ServerApi::LoginOrSignUp("player-1", info.ok(), info.failed());
    ASSERT_TRUE(Await(info).success);
    EXPECT_EQ(info.result.code, 1);
    const std::string token = info.data()["user_data"]["user_token"];
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(info.data()["user_data"]["nickname"], "") << "no nickname yet";

    Outcome nick;
    ServerApi::RequestChangeNickname(token, "Volley7", nick.ok(), nick.failed());
    ASSERT_TRUE(Await(nick).success);
    Outcome auth;
    // Signing in by token reads the account afresh, which shows that the nickname was stored and
    // not merely accepted.
    ServerApi::LoginOrSignUpWithToken(token, auth.ok(), auth.failed());
    ASSERT_TRUE(Await(auth).success);
    EXPECT_EQ(auth.data()["user_data"]["nickname"], "Volley7");

    // The accented letters, the space and the signs &, = and + would be changed or would split the
    // form if they were not escaped on the way.
    const std::string profile = R"({"Stage":12,"Coin":340,"SaveVersion":9,"Text":"é ü & = +"})";
    Outcome save, get;
    ServerApi::SaveUserInfoToServer(token, profile, save.ok(), save.failed());
    ASSERT_TRUE(Await(save).success);
    ServerApi::LoadUserInfoFromServer(token, get.ok(), get.failed());
    ASSERT_TRUE(Await(get).success);
    EXPECT_EQ(get.data()["game_data"]["main"], profile) << "byte for byte";

    auto account = server.storage().FindAccount("player-1");
    ASSERT_TRUE(account);
    // The reward is put into the storage directly, since the client has operations only to list
    // and receive one.
    server.storage().QueueReward(account->id, {"cs-001", "sorry", {{"Ruby", 300}, {"Item_Rocket", 2}}},
                                 server.Now());
    Outcome reward;
    ServerApi::GetReward(token, reward.ok(), reward.failed());
    ASSERT_TRUE(Await(reward).success);
    // The amounts were queued as numbers but arrive as strings, 300 as "300".
    EXPECT_EQ(reward.data()["reward_data"],
              json::parse(R"([{"reward_code":"cs-001","reward_memo":"sorry","reward_data":[
                  {"reward_code":"Ruby","reward_amount":"300"},{"reward_code":"Item_Rocket","reward_amount":"2"}]}])"));
    Outcome receive, again;
    ServerApi::ReceiveReward(token, "cs-001", receive.okPlain(), receive.failed());
    ASSERT_TRUE(Await(receive).success);
    ServerApi::ReceiveReward(token, "cs-001", again.okPlain(), again.failed());
    EXPECT_EQ(Await(again).result.code, ServerApi::Param) << "a reward is received once";

    const std::string weekly = Settings::GetString("leaderboardWeekly");
    Outcome lbInfo, lbSave, range, pre, entry, get1;
    ServerApi::GetLeaderBoardInfo(token, weekly, lbInfo.ok(), lbInfo.failed());
    ASSERT_TRUE(Await(lbInfo).success);
    // A reference into the data held by lbInfo, which must therefore stay unchanged until the
    // round is read again below.
    const json& lb = lbInfo.data()["lb_data"];
    EXPECT_GE(lb["round"].get<int64_t>(), 1);
    EXPECT_LE(lb["start_time"].get<int64_t>(), server.Now());
    EXPECT_GT(lb["end_time"].get<int64_t>(), server.Now());
    ServerApi::SaveLeaderboard(token, "Volley7", weekly, 420, lbSave.okPlain(), lbSave.failed());
    ASSERT_TRUE(Await(lbSave).success);
    // Sends the entry without a score; the 420 submitted before must survive it, as the range
    // below shows.
    ServerApi::ChangeLeaderboard(token, "Volley7", weekly, entry.okPlain(), entry.failed());
    ASSERT_TRUE(Await(entry).success);
    ServerApi::GetLeaderboardRange(token, weekly, 1, 100, range.ok(), range.failed());
    ASSERT_TRUE(Await(range).success);
    const json& rank = range.data()["rank_data"];
    ASSERT_EQ(rank["rank_list"].size(), 1u);
    EXPECT_EQ(rank["rank_list"][0]["rank"], 1);
    EXPECT_EQ(rank["rank_list"][0]["score"], 420);
    // The entry is JSON text inside the JSON answer, so it needs a parse of its own.
    EXPECT_EQ(json::parse(rank["rank_list"][0]["user_data"].get<std::string>())["nickname"], "Volley7");
    EXPECT_EQ(rank["rank_info"]["rank"], 1);
    ServerApi::GetPreLeaderboardRange(token, weekly, pre.ok(), pre.failed());
    ASSERT_TRUE(Await(pre).success);
    EXPECT_TRUE(pre.data()["rank_data"]["rank_list"].empty()) << "nobody played the week before";
    // Asks for the current round by number and must find the same single entry as the range did.
    ServerApi::GetLeaderboard(token, weekly, lb["round"].get<int>(), get1.ok(), get1.failed());
    ASSERT_TRUE(Await(get1).success);
    EXPECT_EQ(get1.data()["rank_data"]["rank_list"].size(), 1u);

    // Withdrawal: the account answers -19 with its dates until it is cancelled.
    Outcome out, during, cancel, after;
    ServerApi::RequestWithdrawal(token, 30, out.okPlain(), out.failed());
    ASSERT_TRUE(Await(out).success);
    ServerApi::LoginOrSignUpWithToken(token, during.ok(), during.failed());
    Await(during);
    EXPECT_EQ(during.result.code, ServerApi::Leaved);
    ASSERT_TRUE(during.result.data) << "the sign-in paths keep the details";
    // The 30 days asked for come back as 30 * 86400 = 2,592,000 seconds between the request and
    // the deletion.
    EXPECT_EQ(during.data()["out_time"].get<int64_t>() - during.data()["request_time"].get<int64_t>(),
              30 * 86400);
    // Cancelling goes by the user id, not by the token as the withdrawal did.
    ServerApi::RequestCancelWithdrawal("player-1", cancel.okPlain(), cancel.failed());
    ASSERT_TRUE(Await(cancel).success);
    ServerApi::LoginOrSignUpWithToken(token, after.ok(), after.failed());
    EXPECT_TRUE(Await(after).success);
}

// The same ban is met on a sign-in path and on a load: the code is equal on both, but only the
// sign-in keeps the reason and the release time.
TEST_F(ServerApiTest, FailureCodesKeepTheAnswerOnlyOnTheSignInPaths) {
    const std::string token = SignUp("banned-one");
    auto account = server.storage().FindAccount("banned-one");
    ASSERT_TRUE(account);
    // The account is banned after its token was handed out, so the load below shows that a token
    // already issued is refused too.
    server.storage().SetBan(account->id, server.Now(), -1, "cheating");

    Outcome info, get;
    ServerApi::LoginOrSignUp("banned-one", info.ok(), info.failed());
    Await(info);
    EXPECT_FALSE(info.success);
    EXPECT_EQ(info.result.code, ServerApi::Banned);
    ASSERT_TRUE(info.result.data);
    EXPECT_EQ(info.data()["reason"], "cheating");
    EXPECT_EQ(info.data()["release_time"], -1);
    ServerApi::LoadUserInfoFromServer(token, get.ok(), get.failed());
    Await(get);
    EXPECT_EQ(get.result.code, ServerApi::Banned);
    EXPECT_FALSE(get.result.data) << "other paths drop the data of a failure";

    // -9: a bad parameter; the wrong secret makes the auth code unreadable to the server.
    Outcome badNick, badSecret;
    // A second account is needed, because the first would answer with its ban before the nickname
    // was judged.
    const std::string fresh = SignUp("other");
    ServerApi::RequestChangeNickname(fresh, "has space", badNick.ok(), badNick.failed());
    EXPECT_EQ(Await(badNick).result.code, ServerApi::Param);
    // A well-formed table of another installation: key "AAAA...A=" (32 zero bytes), IV "AAAA...==".
    auto repeat = [](const char* item, int n) {
        std::string s;
        // Joins n copies with commas and puts none in front: three times "1" gives "1,1,1".
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(item);
        return s;
    };
    Settings::SetForTests("authSecret", "16;" + repeat("1", 43) + ",13;" + repeat("4", 43) + ",3;" +
                                            repeat("1", 22) + ",13,13;" + repeat("4", 22) + ",3,3");
    // The account already exists and signed up without trouble, so only the changed secret can
    // cause the refusal.
    ServerApi::LoginOrSignUp("other", badSecret.ok(), badSecret.failed());
    EXPECT_EQ(Await(badSecret).result.code, ServerApi::Param) << "a valid key, but not the server's";
}

TEST_F(ServerApiTest, AnExpiredTokenAnswersMinus21AndSigningInAgainGivesANewOne) {
    const std::string token = SignUp("expiring");
    server.advance = 101;  // past the 100 s life of the server in this fixture
    Outcome save;
    ServerApi::SaveUserInfoToServer(token, "{}", save.ok(), save.failed());
    EXPECT_EQ(Await(save).result.code, ServerApi::Token);
    // Signing in by user id does not need the old token, so it works after the expiry and hands
    // out a new one.
    const std::string renewed = SignUp("expiring");
    EXPECT_NE(renewed, token);
    Outcome again;
    ServerApi::SaveUserInfoToServer(renewed, "{}", again.ok(), again.failed());
    EXPECT_TRUE(Await(again).success);
}

// The table is dropped through a second connection to the server's own database file. It happens
// after the sign-up, so the account and token are intact and only the save fails.
TEST_F(ServerApiTest, AStorageFailureAnswersMinus99) {
    const std::string token = SignUp("unlucky");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server.dir.file("brickvolley.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE games", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    engine::LogCapture quiet;
    Outcome save;
    ServerApi::SaveUserInfoToServer(token, "{}", save.ok(), save.failed());
    EXPECT_EQ(Await(save).result.code, ServerApi::Server);
}

// The callbacks run before each call returns, so there is no Await here and both outcomes are
// complete on the next line.
TEST_F(ServerApiTest, WithoutInternetEveryOperationFailsAtOnceAndSendsNothing) {
    Reachability::SetForTests(false);
    Outcome a, b;
    ServerApi::LoginOrSignUp("x", a.ok(), a.failed());
    ServerApi::SaveUserInfoToServer("t", "{}", b.ok(), b.failed());
    EXPECT_TRUE(a.done && b.done) << "at once, inside the call";
    EXPECT_EQ(a.result.code, -1);
    EXPECT_FALSE(a.result.data);
    EXPECT_EQ(b.result.code, -1);
    EXPECT_FALSE(server.storage().FindAccount("x")) << "nothing reached the server";
}

// The client is told to trust the other server's CA but still talks to the fixture's server, so
// the certificate check fails and no account is created.
TEST_F(ServerApiTest, ACertificateFromAnotherAuthorityIsRefused) {
    LocalGameServer stranger;  // its own development CA
    Settings::SetForTests("caFile", stranger.server->caFile());
    engine::LogCapture quiet;
    Outcome o;
    ServerApi::LoginOrSignUp("player", o.ok(), o.failed());
    Await(o);
    EXPECT_EQ(o.result.code, -1);
    EXPECT_FALSE(server.storage().FindAccount("player"));
}

TEST_F(ServerApiTest, AnAnswerOfMoreThanFiveSecondsFailsWithMinus1) {
    auto cert = LoopbackHttpServer::Certificate::MakeSelfSigned();
    LoopbackHttpServer slow(cert);
    TempDir dir;
    // The self-signed certificate doubles as the client's CA file, so the connection is accepted
    // and only the delay can make the request fail.
    dir.Write("ca.pem", cert.certPem);
    Settings::SetForTests("caFile", dir.file("ca.pem"));
    Settings::SetForTests("gameServerHost", slow.url());
    // The body is a valid success, held back for 6000 ms, so a client that waited would report
    // code 1.
    slow.Set("/game/get", {200, R"({"result_code":1,"game_data":{}})", "application/json", 6000});
    engine::LogCapture quiet;
    Outcome o;
    auto start = std::chrono::steady_clock::now();
    ServerApi::LoadUserInfoFromServer("t", o.ok(), o.failed());
    Await(o, 7000ms);
    EXPECT_EQ(o.result.code, -1);
    // The upper bound lies below the 6 seconds of the delayed answer and the lower one just under
    // 5, so the failure is the time-out itself and not a late answer or an early refusal.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5800ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 4900ms);
}

// Feeds ParseAnswer directly, with no server. A negative code keeps its data only on the two
// sign-in paths, while 0 and 1 keep it elsewhere too. An unreadable body, a code that is no number
// or does not fit an int, and a failed transport all give -1 without data.
TEST(ServerApiParse, AnswersFollowTheResultRules) {
    // One answer as it comes from the transport, with the code it must give and whether its data
    // survives.
    struct Case {
        const char* path;
        HttpClient::Result transport;
        const char* body;
        int code;
        bool keepsData;
    };
    const Case cases[] = {
        {"/user/info", HttpClient::Result::Success, R"({"result_code":-11,"reason":"x"})", -11, true},
        {"/user/auth", HttpClient::Result::Success, R"({"result_code":-19,"out_time":5})", -19, true},
        {"/game/get", HttpClient::Result::Success, R"({"result_code":-11,"reason":"x"})", -11, false},
        {"/game/get", HttpClient::Result::Success, R"({"result_code":1,"game_data":{}})", 1, true},
        {"/game/save", HttpClient::Result::Success, R"({"result_code":0})", 0, true},
        {"/game/save", HttpClient::Result::Success, "<html>502 Bad Gateway</html>", -1, false},
        {"/game/save", HttpClient::Result::Success, R"({"code":1})", -1, false},
        {"/game/save", HttpClient::Result::Success, R"({"result_code":"1"})", -1, false},
        {"/game/save", HttpClient::Result::Success, R"([1,2])", -1, false},
        {"/game/save", HttpClient::Result::Success, R"({"result_code":99999999999})", -1, false},
        {"/game/save", HttpClient::Result::Success, "", -1, false},
        {"/game/save", HttpClient::Result::Timeout, R"({"result_code":1})", -1, false},
        {"/game/save", HttpClient::Result::ProtocolError, R"({"result_code":1})", -1, false},
    };
    for (const Case& c : cases) {
        HttpClient::Response response;
        response.result = c.transport;
        response.body = c.body;
        Result r = ServerApi::ParseAnswer(c.path, response);
        EXPECT_EQ(r.code, c.code) << c.path << " " << c.body;
        EXPECT_EQ(static_cast<bool>(r.data), c.keepsData) << c.path << " " << c.body;
        // Only a code above 0 is a success: the answer with 0 keeps its data and still is not ok.
        EXPECT_EQ(r.ok(), c.code > 0);
    }
}

TEST_F(ServerApiTest, AGarbageBodyFromTheServerFailsWithMinus1) {
    auto cert = LoopbackHttpServer::Certificate::MakeSelfSigned();
    LoopbackHttpServer broken(cert);
    TempDir dir;
    dir.Write("ca.pem", cert.certPem);
    Settings::SetForTests("caFile", dir.file("ca.pem"));
    Settings::SetForTests("gameServerHost", broken.url());
    // The status is 200, so the transport succeeds and the failure comes from the body alone.
    broken.Set("/user/auth", {200, "\x01\x02{not json", "application/json"});
    Outcome o;
    ServerApi::LoginOrSignUpWithToken("t", o.ok(), o.failed());
    Await(o);
    EXPECT_EQ(o.result.code, -1);
    EXPECT_FALSE(o.result.data);
    // The form went out in the table's order.
    ASSERT_EQ(broken.requests().size(), 1u);
    // The whole body is compared, so an added field or a changed order would show as well.
    EXPECT_EQ(broken.requests()[0].body,
              "game_code=" + Settings::GetString("packageIdentifier") + "&user_token=t");
}
#endif
