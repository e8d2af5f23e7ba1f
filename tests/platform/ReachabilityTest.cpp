// Reachability: the answer tests fix, the probe of the configured host, and URL endpoints.

#include "platform/Reachability.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Settings.h"
#include "support/LoopbackHttpServer.h"

class ReachabilityTest : public ::testing::Test {
  protected:
    ReachabilityTest() {
        Settings::Reload();
        Reachability::SetForTests(std::nullopt);
        Reachability::Reset();
    }
    ~ReachabilityTest() override {
        Settings::Reload();
        Reachability::Reset();
        Reachability::SetForTests(std::nullopt);
    }
    static int ClosedPort() {
        LoopbackHttpServer gone;
        return gone.port();
    }
};

TEST_F(ReachabilityTest, TheTestAnswerWinsOverTheProbe) {
    Settings::SetForTests("reachabilityHost", "http://127.0.0.1:" + std::to_string(ClosedPort()));
    Reachability::SetForTests(true);
    EXPECT_TRUE(Reachability::IsReachable());
    EXPECT_TRUE(Reachability::CheckNow());
    Reachability::SetForTests(false);
    EXPECT_FALSE(Reachability::IsReachable());
}

TEST_F(ReachabilityTest, TheProbeConnectsToTheConfiguredHost) {
    LoopbackHttpServer server;
    Settings::SetForTests("reachabilityHost", server.url("/"));
    EXPECT_TRUE(Reachability::CheckNow());
    EXPECT_TRUE(Reachability::IsReachable());

    Settings::SetForTests("reachabilityHost", "");
    Settings::SetForTests("gameServerHost", "http://127.0.0.1:" + std::to_string(ClosedPort()));
    EXPECT_FALSE(Reachability::CheckNow()) << "falls back on the game server's host";
    Settings::SetForTests("gameServerHost", "");
    EXPECT_FALSE(Reachability::CheckNow()) << "no host configured";
}

TEST_F(ReachabilityTest, IsReachableNeverWaitsAndLearnsInTheBackground) {
    Settings::SetForTests("reachabilityHost", "http://127.0.0.1:" + std::to_string(ClosedPort()));
    EXPECT_TRUE(Reachability::IsReachable()) << "no answer yet: assumed reachable";
    bool learned = false;
    for (int i = 0; i < 300 && !learned; ++i) {
        learned = !Reachability::IsReachable();
        if (!learned) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(learned);
}

TEST_F(ReachabilityTest, ExitNeverWaitsForAProbeStillConnecting) {
    // A listener whose accept queue is full drops further connection attempts, so the background
    // probe waits out its whole time-out.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    Settings::SetForTests("reachabilityHost", "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));

    EXPECT_TRUE(Reachability::IsReachable()) << "no answer yet";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the probe is connecting
    // The child runs this test afresh up to here, so its own probe is connecting when it exits.
    // Exit must not wait for it (nor, in a forked child that has no copy of the thread, join a
    // thread that is not there); the alarm, shorter than the probe's time-out, catches waiting.
    static_assert(Reachability::kConnectTimeoutMs - 100 > 1000);
#ifdef __SANITIZE_THREAD__
    constexpr unsigned kAlarmSeconds = 2;  // ThreadSanitizer itself sleeps a second at exit
#else
    constexpr unsigned kAlarmSeconds = 1;
#endif
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(kAlarmSeconds);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);

    // Let the probe end here, so its answer cannot land in the next test.
    bool answered = false;
    for (int i = 0; i < 400 && !answered; ++i) {
        answered = !Reachability::IsReachable();
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(answered);
    ::close(filler);
    ::close(listener);
}

TEST(ReachabilityEndpoint, HostAndPortOfAUrl) {
    struct Case {
        const char* url;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"https://127.0.0.1:8443", "127.0.0.1", 8443},
        {"http://time.example.org/ts", "time.example.org", 80},
        {"https://example.org", "example.org", 443},
        {"http://[::1]:9000/", "::1", 9000},
    };
    for (const Case& c : cases) {
        auto ep = Reachability::EndpointOf(c.url);
        ASSERT_TRUE(ep) << c.url;
        EXPECT_EQ(ep->host, c.host);
        EXPECT_EQ(ep->port, c.port);
    }
    EXPECT_FALSE(Reachability::EndpointOf(""));
    EXPECT_FALSE(Reachability::EndpointOf("not a url"));
}
