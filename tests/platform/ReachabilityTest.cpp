// Reachability: the answer tests fix, the probe of the configured host, and URL endpoints.

#include "platform/Reachability.h"

#include <gtest/gtest.h>

#include <chrono>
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
