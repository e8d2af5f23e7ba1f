// The corrected clock against a real time server on loopback, and the play clock on a device
// clock the tests drive.

#include "profile/TimeManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/DeviceClock.h"
#include "platform/HttpClient.h"
#include "platform/PlayerPrefs.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "profile/ProfileFixture.h"
#include "profile/UserManager.h"
#include "support/LoopbackHttpServer.h"
#include "support/RealTimePump.h"

using namespace std::chrono_literals;

namespace {
constexpr int64_t kServerSeconds = 1700000000;  // 2023-11-14 22:13:20 UTC
constexpr int32_t kOffset = 9 * 3600;           // the fixture's local zone
}  // namespace

// A loopback server stands in for the time server, and OnRefresh is counted in `refreshes`. The
// helpers never reset that counter, so a test that counts from a later point zeroes it itself.
class TimeManagerTest : public ProfileTest {
  protected:
    TimeManagerTest() {
        Reachability::SetForTests(true);
        Settings::SetForTests("timeServerHost", server.url("/"));
        clock = TimeManager::Instance();
        clock->OnRefresh.Add([this] { ++refreshes; });
    }

    /// Starts a refresh and waits until it has settled (answered, or both attempts failed).
    void RefreshAndSettle(std::chrono::milliseconds limit = 4000ms) {
        // Refresh only starts the request; the answer is handled while frames run, so the wait has
        // to keep ticking the app until isRequesting turns false.
        clock->Refresh();
        ASSERT_TRUE(PumpUntil(
            *app, [this] { return !clock->isRequesting(); }, limit));
    }
    void Connect() {
        server.Set("/ts", {200, std::to_string(kServerSeconds)});
        RefreshAndSettle();
        ASSERT_TRUE(clock->IsConnected());
    }
    /// Runs headless frames (1/60 s of real time each) until `seconds` after the connection.
    void RunUntilAfterConnect(double seconds) {
        // The loop stops at the first frame at or past the target, so it can overshoot by about a
        // frame: 14.5 s stays well short of 15 and still cuts to 14.
        double target = static_cast<double>(clock->connectTime()) + seconds;
        while (engine::Time::realtimeAsDouble() < target) app->Tick();
    }
    // Gives what Current returns for a UTC second: the zone offset is added in seconds first, then
    // the sum is scaled to ticks and put on the Unix epoch.
    static int64_t LocalTicksOf(int64_t unixSeconds) {
        return Helper::kUnixEpochTicks + (unixSeconds + kOffset) * Helper::kTicksPerSecond;
    }

    LoopbackHttpServer server;
    TimeManager* clock = nullptr;
    int refreshes = 0;
};

TEST_F(TimeManagerTest, WithoutAnAnswerTheDeviceClockIsUsed) {
    EXPECT_FALSE(clock->IsConnected());
    EXPECT_EQ(Helper::ToTimeStamp(clock->CurrentDate()), kStartSeconds);
    EXPECT_EQ(clock->Current(), LocalTicksOf(kStartSeconds));
    DeviceClock::AdvanceForTests(1500);
    // 1500 ms make 15,000,000 ticks at 10,000 ticks per millisecond: on the device clock fractions
    // of a second are kept, unlike on the server's.
    EXPECT_EQ(clock->Current(), LocalTicksOf(kStartSeconds) + 15'000'000);
}

TEST_F(TimeManagerTest, AGoodAnswerCarriesTheServerSecondForwardByWholeRealSeconds) {
    app->RunFrames(642);  // the answer comes some 10.7 s after start
    Connect();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(clock->serverTime(), kServerSeconds);
    EXPECT_GE(clock->connectTime(), 10.7);
    auto req = server.requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].method, "GET");
    EXPECT_EQ(req[0].path, "/ts");

    RunUntilAfterConnect(14.5);  // 14.5 s of real time: the fraction is cut
    EXPECT_EQ(Helper::ToTimeStamp(clock->CurrentDate()), kServerSeconds + 14);
    EXPECT_EQ(clock->Current(), LocalTicksOf(kServerSeconds + 14));
    DeviceClock::AdvanceForTests(-86400 * 1000LL);
    EXPECT_EQ(Helper::ToTimeStamp(clock->CurrentDate()), kServerSeconds + 14)
        << "the device clock no longer matters";
}

TEST_F(TimeManagerTest, ANonPositiveOrNonNumericAnswerLeavesTheClockUnconnectedWithoutRefresh) {
    // "0" and "-5" parse but are not positive, "soon" and the empty body are no numbers, and 200
    // sevens fit no 64-bit integer.
    for (const std::string& body : std::vector<std::string>{"0", "-5", "soon", "", std::string(200, '7')}) {
        SCOPED_TRACE(body);
        size_t before = server.requestCount();
        refreshes = 0;
        server.Set("/ts", {200, body});
        engine::LogCapture quiet;
        RefreshAndSettle();
        EXPECT_FALSE(clock->IsConnected());
        EXPECT_EQ(clock->serverTime(), -1);
        EXPECT_EQ(refreshes, 0);
        EXPECT_EQ(server.requestCount(), before + 1) << "an answer is not retried";
        EXPECT_EQ(Helper::ToTimeStamp(clock->CurrentDate()), kStartSeconds);
    }
}

TEST_F(TimeManagerTest, FailedRequestsAreTriedTwiceAndLeaveTheClockUnconnected) {
    LoopbackHttpServer::Answer drop;
    drop.dropConnection = true;
    // The 500 carries a valid time in its body, so the status alone must make it fail.
    const LoopbackHttpServer::Answer answers[] = {
        {500, "1700000000"}, drop, {200, "1700000000", "text/plain", 2000},  // later than the time-out
    };
    // Short enough that the 2000 ms answer comes too late, and that both attempts at it end within
    // the 4000 ms RefreshAndSettle waits.
    app->GetSystem<HttpClient>().setTimeout(250ms);
    engine::LogCapture quiet;
    for (const auto& answer : answers) {
        size_t before = server.requestCount();
        refreshes = 0;
        server.Set("/ts", answer);
        RefreshAndSettle();
        EXPECT_FALSE(clock->IsConnected());
        EXPECT_EQ(refreshes, 0);
        EXPECT_EQ(server.requestCount(), before + 2);
    }
}

TEST_F(TimeManagerTest, AnUnreachableServerOrInternetIsReportedAtOnce) {
    int closedPort;
    {
        // The inner scope destroys this server before its port is used, so nothing listens there
        // when the request is made.
        LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    Settings::SetForTests("timeServerHost", "http://127.0.0.1:" + std::to_string(closedPort));
    engine::LogCapture quiet;
    RefreshAndSettle();
    EXPECT_FALSE(clock->IsConnected());

    Settings::SetForTests("timeServerHost", server.url());
    server.Set("/ts", {200, "1700000000"});
    Reachability::SetForTests(false);
    clock->Refresh();
    EXPECT_FALSE(clock->IsConnected());
    // The count was not reset after the closed port, so 1 also shows that the failed request
    // raised no event. It is checked without ticking: offline, Refresh settles within the call.
    EXPECT_EQ(refreshes, 1) << "no internet: refreshed as unconnected, without a request";
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TimeManagerTest, AHandlerIsSubscribedOncePerOwner) {
    int calls = 0;
    int owner = 0;
    clock->ConnectTimeEvent([&] { ++calls; }, &owner);
    // The same owner again: this handler is dropped and the first one stays, or the count would be
    // 100 or 101.
    clock->ConnectTimeEvent([&] { calls += 100; }, &owner);
    Reachability::SetForTests(false);
    clock->Refresh();
    EXPECT_EQ(calls, 1);
    clock->DisconnectTimeEvent(&owner);
    clock->DisconnectTimeEvent(&owner);
    clock->Refresh();
    EXPECT_EQ(calls, 1);
}

TEST_F(TimeManagerTest, FocusRegainedWhileConnectedKeepsTheServerTimeAndFollowsTheInternet) {
    Connect();
    size_t requests = server.requestCount();
    refreshes = 0;
    app->RaiseFocus(false);
    app->RunFrames(1);
    Reachability::SetForTests(false);
    app->RaiseFocus(true);
    app->RunFrames(1);
    EXPECT_FALSE(clock->IsConnected());
    // Being connected needs the internet as well as a known time; losing the first leaves the
    // second in place.
    EXPECT_EQ(clock->serverTime(), kServerSeconds);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(server.requestCount(), requests) << "never fetched again while the time is known";
}

TEST_F(TimeManagerTest, FocusRegainedWhileUnconnectedAsksAgain) {
    app->RaiseFocus(false);
    app->RunFrames(1);
    server.Set("/ts", {200, std::to_string(kServerSeconds)});
    app->RaiseFocus(true);
    ASSERT_TRUE(PumpUntil(*app, [this] { return clock->IsConnected(); }));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(TimeManagerTest, PlayTimeCountsFromStartKeepsFractionsAndNeverGoesBack) {
    // The stored seconds are the base: 100 + 2.5 s reads 102 with 0.5 left over, 10 s more reads
    // 112, and 0.7 s makes the rest 1.2, so 113 with 0.2 left.
    PlayerPrefs::SetInt("PLAY_TIME", 100);
    app->RunFrames(150);  // 2.5 s since start
    EXPECT_EQ(clock->Playtime(), 102);
    DeviceClock::AdvanceForTests(10'000);
    EXPECT_EQ(clock->Playtime(), 112);
    DeviceClock::AdvanceForTests(700);
    EXPECT_EQ(clock->Playtime(), 113) << "the half second left over is counted with the next reading";
    PlayerPrefs::Reload();  // flushed at every count
    EXPECT_EQ(PlayerPrefs::GetInt("PLAY_TIME", 0), 113);

    DeviceClock::AdvanceForTests(-60'000);
    EXPECT_EQ(clock->Playtime(), 0) << "a clock that went back";
    EXPECT_EQ(PlayerPrefs::GetInt("PLAY_TIME", 0), 113);
    // The backward reading did not move the reference point: -60 + 65 = 5 s past the last good
    // count, hence 113 + 5 = 118 and not 178.
    DeviceClock::AdvanceForTests(65'000);
    EXPECT_EQ(clock->Playtime(), 118);
}

TEST_F(TimeManagerTest, TimeInTheBackgroundIsNotPlayTime) {
    EXPECT_EQ(clock->Playtime(), 0);
    DeviceClock::AdvanceForTests(30'000);
    Reachability::SetForTests(false);
    engine::LogCapture log;
    app->RaiseFocus(false);
    app->RunFrames(1);
    EXPECT_TRUE(log.Contains("playTime(s): 30"));
    // The hour passes between losing and regaining focus and is left out: 30 s before plus 5 s
    // after give 35.
    DeviceClock::AdvanceForTests(3'600'000);
    app->RaiseFocus(true);
    app->RunFrames(1);
    DeviceClock::AdvanceForTests(5'000);
    EXPECT_EQ(clock->Playtime(), 35);
}

TEST_F(TimeManagerTest, TheProfileStampsAndCountsDaysOnTheCorrectedClock) {
    Connect();
    UserManager* user = User();
    // The default guide type is 1, so 0 is a change and triggers the stamped save.
    user->SetGuideType(0);
    int64_t stamp = user->data().SaveTimeStamp;
    EXPECT_GE(stamp, kServerSeconds);
    EXPECT_LE(stamp, kServerSeconds + 1);
    // 1700000000 / 86400 = 19675 whole UTC days; the local zone plays no part.
    EXPECT_EQ(user->GetToday(), kServerSeconds / 86400);
}
