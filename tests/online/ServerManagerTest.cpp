// The sign-in chain through the platform stand-ins and the real server, the wrappers' guards and
// the account-fault filter.
#ifdef BV_HAVE_SERVER
#include "online/ServerManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/OnlineFixture.h"
#include "profile/Preferences.h"

using nlohmann::json;
using Answers = GameServicesSignIn::TestAnswers;

namespace {
// Gathers what the callbacks of one sign-in report. The callbacks write through a reference, and
// done() turns true as soon as one of the four endings has been recorded, which is what the wait
// in SignIn polls for.
struct SignInOutcome {
    bool signedIn = false, signedOut = false, banned = false, leaved = false;
    std::string nickname, token, userID;
    json faultData;
    bool done() const { return signedIn || signedOut || banned || leaved; }
};
}  // namespace

class ServerManagerTest : public OnlineTest {
  protected:
    // Points the singleton's fault handlers at the given outcome, replacing those of the previous
    // call. It also puts an empty OnExpiredToken in place, so a test that wants its own expiry
    // handler must install it after signing in, not before.
    ServerManager* Manager(SignInOutcome& o) {
        ServerManager* m = ServerManager::Instance();
        m->OnConnectBanned = [&o](const json& d) {
            o.banned = true;
            o.faultData = d;
        };
        m->OnConnectLeaved = [&o](const json& d) {
            o.leaved = true;
            o.faultData = d;
        };
        m->OnExpiredToken = [] {};
        return m;
    }
    // Runs one sign-in to its end and returns what happened. An empty token stands for a player
    // with no remembered session. The result may be any of the four endings, so the caller has to
    // check which one it got.
    SignInOutcome SignIn(const std::string& token = {}) {
        SignInOutcome o;
        ServerManager* m = Manager(o);
        m->SignIn(
            token,
            [&o](const std::string& n, const std::string& t, const std::string& u) {
                o.signedIn = true;
                o.nickname = n;
                o.token = t;
                o.userID = u;
            },
            [&o] { o.signedOut = true; });
        // The callbacks must arrive later, while Until is waiting. Code that calls SignIn can
        // therefore finish its own setup before any answer comes.
        EXPECT_FALSE(o.done()) << "never inside the call";
        EXPECT_TRUE(Until([&] { return o.done(); }));
        return o;
    }
};

TEST_F(ServerManagerTest, SigningInGivesAStableUserIdATokenAndTheNickname) {
    SignInOutcome first = SignIn();
    ASSERT_TRUE(first.signedIn);
    // rfind with position 0 can match only at the very start, so this is a prefix test: it gives 0
    // for "local-..." and npos otherwise.
    EXPECT_EQ(first.userID.rfind("local-", 0), 0u);
    EXPECT_EQ(first.token.size(), 64u);
    EXPECT_EQ(first.nickname, "");
    ServerManager* m = ServerManager::Instance();
    EXPECT_TRUE(m->IsSignIn());
    EXPECT_TRUE(m->IsConnecting()) << "a fresh sign-in counts as checked";
    EXPECT_EQ(Preferences::GetInt(Preferences::QRV_SIGNIN), 1);
    // The stored value is compared from just after its first comma. With no comma, find gives
    // npos, adding 1 wraps to 0, and the whole string would be compared instead.
    EXPECT_EQ(Preferences::GetString(Preferences::QRV_SIGNIN_ID)
                  .substr(Preferences::GetString(Preferences::QRV_SIGNIN_ID).find(',') + 1),
              first.userID);

    // A later run of the same data folder is the same player; the remembered token is reused.
    NewRun();
    // The remembered session comes back in two parts: the user id through the preferences, the
    // token as the argument of SignIn.
    Preferences::SetString(Preferences::QRV_USER_ID, first.userID);
    SignInOutcome again = SignIn(first.token);
    ASSERT_TRUE(again.signedIn);
    EXPECT_EQ(again.userID, first.userID);
    EXPECT_EQ(again.token, first.token) << "/user/auth kept the token";
}

TEST_F(ServerManagerTest, EachFailureOfTheChainSignsOutAndClearsTheFlags) {
    using Status = GameServicesSignIn::Status;
    using Cloud = GameServicesSignIn::CloudStatus;
    // One way for the chain to break: set changes a single answer, and what names the case in a
    // failure message.
    struct Case {
        const char* what;
        std::function<void(Answers&)> set;
    };
    const Case cases[] = {
        {"cancelled", [](Answers& a) { a.authenticate = Status::Canceled; }},
        {"failed", [](Answers& a) { a.authenticate = Status::Failed; }},
        {"no access code", [](Answers& a) { a.noAccessCode = true; }},
        {"cloud unavailable", [](Answers& a) { a.cloudUnavailable = true; }},
        {"cloud faulted", [](Answers& a) { a.cloud = Cloud::Faulted; }},
        {"cloud cancelled", [](Answers& a) { a.cloud = Cloud::Canceled; }},
        {"no cloud user", [](Answers& a) { a.noCloudUser = true; }},
    };
    for (const Case& c : cases) {
        // Fresh answers for each case, so that a fault set by one case cannot hide the effect of
        // the next.
        Answers answers;
        c.set(answers);
        GameServicesSignIn::SetForTests(answers);
        // A remembered token is passed on purpose: holding one must not carry the player past a
        // failed platform or cloud step.
        SignInOutcome o = SignIn("stale-token");
        EXPECT_TRUE(o.signedOut) << c.what;
        EXPECT_FALSE(o.signedIn) << c.what;
        ServerManager* m = ServerManager::Instance();
        // One expectation covers three flags: if any of them is still set, the OR is true and the
        // case fails.
        EXPECT_FALSE(m->IsSignIn() || m->IsSigning() || m->IsConnecting()) << c.what;
    }
    // None of the seven broken chains may leave an account behind under this id.
    EXPECT_EQ(server.storage().FindAccount("local-player"), std::nullopt);
}

TEST_F(ServerManagerTest, BannedAndWithdrawnAccountsReachTheFaultHandlersWithTheirDetails) {
    Answers answers;
    answers.userId = "fault-player";
    GameServicesSignIn::SetForTests(answers);
    // This first sign-in creates the account, which is why the lookup below can be dereferenced.
    ASSERT_TRUE(SignIn().signedIn);
    auto account = server.storage().FindAccount("fault-player");
    // The time is read once and used for both the stored request and the expected values, so a
    // clock tick between them cannot break the comparison. The end lies 30 * 86400 = 2592000
    // seconds later.
    const int64_t asked = server.Now();
    server.storage().SetWithdrawal(account->id, asked, asked + 30 * 86400);
    ServerManager::Instance()->SignOut(true);
    SignInOutcome leaved = SignIn();
    EXPECT_TRUE(leaved.leaved);
    EXPECT_FALSE(leaved.signedOut) << "the fault handling instead of the sign-out callback";
    EXPECT_EQ(leaved.faultData["request_time"], asked);
    EXPECT_EQ(leaved.faultData["out_time"], asked + 30 * 86400);

    // The withdrawal is cleared first, so that the ban is the one fault the next sign-in can meet.
    server.storage().SetWithdrawal(account->id, 0, 0);
    server.storage().SetBan(account->id, server.Now(), -1, "x");
    SignInOutcome banned = SignIn();
    EXPECT_TRUE(banned.banned);
    EXPECT_EQ(banned.faultData["reason"], "x");
}

TEST_F(ServerManagerTest, WrappersFilterAccountFaultsAndKeepTheirGuards) {
    ServerManager* m = ServerManager::Instance();
    // Shared by the wrapper calls below through onFailed, so the expected counts are running
    // totals until failures is set back to 0.
    int failures = 0, lastCode = 0;
    auto onFailed = [&](int code) {
        ++failures;
        lastCode = code;
    };
    // Not signed in: the guarded wrappers send nothing.
    m->SaveToServer("{}", nullptr, onFailed);
    m->RequestWithdrawal(30, nullptr, onFailed);
    EXPECT_EQ(failures, 0);
    m->SaveLeaderboard("t", "Nick", ServerManager::Weekly, 5, nullptr, onFailed);
    m->RequestCancelWithdrawal(nullptr, onFailed);
    // Unlike the two silent calls before, these guards do report. There is no wait in between, so
    // onFailed has already run inside the calls, with -1.
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(lastCode, -1);

    SignInOutcome o = SignIn();
    ASSERT_TRUE(o.signedIn);
    bool expired = false;
    // Installed after SignIn, which would have replaced it with the empty handler.
    m->OnExpiredToken = [&] { expired = true; };
    server.advance = 15 * 86400;  // the token has run out
    failures = 0;
    m->GetReward(o.token, nullptr, onFailed);
    ASSERT_TRUE(Until([&] { return expired; }));
    EXPECT_EQ(failures, 0) << "the caller hears nothing of an account fault";
    EXPECT_FALSE(m->IsSignIn()) << "signed out on the server side";
    EXPECT_EQ(Preferences::GetInt(Preferences::QRV_SIGNIN), 1) << "kept, so the next start signs in afresh";

    // After signing in again, other failures reach the caller; a missing stored profile is none.
    server.advance = 0;
    // Signing in again gives a token that is valid at the restored server time, and also puts the
    // empty expiry handler back.
    SignInOutcome again = SignIn();
    ASSERT_TRUE(again.signedIn);
    // The outer optional tells whether the callback has run, the inner one whether a profile came
    // with it. A plain optional could not tell "no answer yet" from "answered, nothing stored".
    std::optional<std::optional<std::string>> loaded;
    m->LoadFromServer(
        again.token, [&](const std::optional<std::string>& text) { loaded = text; }, onFailed);
    ASSERT_TRUE(Until([&] { return loaded.has_value(); }));
    EXPECT_FALSE(*loaded);
    m->GetLeaderBoardInfo(again.token, 7, nullptr, onFailed);
    // The count goes from 0 to 1 here, which also shows that the empty profile load above did not
    // count as a failure.
    EXPECT_EQ(failures, 1) << "an unknown leaderboard type sends nothing and fails";
    EXPECT_EQ(lastCode, -1);
    // This one needs a wait and comes back with its own code, whereas the local guards answer -1
    // at once.
    m->RequestChangeNickname(again.token, "bad name", nullptr, onFailed);
    ASSERT_TRUE(Until([&] { return failures == 2; }));
    EXPECT_EQ(lastCode, -9);
}
#endif
