// The HTTP client against a real server on loopback: answers, failures, time-outs, TLS
// verification, form encoding, and what reaches the log.

#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "platform/PlatformFolderTest.h"
#include "platform/Settings.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/RealTimePump.h"

using namespace std::chrono_literals;
using Result = HttpClient::Result;

// Each test gets its own application and its own loopback server. A request makes progress towards
// its callback only while frames run, so the tests start one and then pump the application through
// Await.
class HttpClientTest : public EngineTest {
  protected:
    // Settings are static and outlive the application, so any value overridden by a test is
    // dropped here.
    ~HttpClientTest() override { Settings::Reload(); }

    HttpClient& http() { return app.GetSystem<HttpClient>(); }
    /// Runs frames until the request has called back, and returns what it got.
    std::optional<HttpClient::Response> Await(std::optional<HttpClient::Response>& slot,
                                              std::chrono::milliseconds limit = 4000ms) {
        // If the limit passes first, the slot is still empty and is returned that way, so
        // ASSERT_TRUE on the result stops the test instead of letting it hang or read a missing
        // response.
        PumpUntil(
            app, [&] { return slot.has_value(); }, limit);
        return slot;
    }
    // The callback keeps a reference to the slot, so the slot must outlive the request or the
    // request must be cancelled first.
    HttpClient::Callback Into(std::optional<HttpClient::Response>& slot) {
        return [&slot](const HttpClient::Response& r) { slot = r; };
    }

    LoopbackHttpServer server;
};

TEST_F(HttpClientTest, GetDeliversTheAnswerOnTheMainThreadDuringAFrame) {
    server.Set("/ts", {200, "1700000000"});
    std::optional<HttpClient::Response> got;
    // Recorded inside the callback and compared below with the test's own thread, which is the one
    // running the frames.
    std::thread::id calledOn;
    http().Get(server.url("/ts?x=1"), [&](const HttpClient::Response& r) {
        got = r;
        calledOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(got) << "never called back inside the call";
    ASSERT_TRUE(Await(got));
    EXPECT_EQ(got->result, Result::Success);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "1700000000");
    EXPECT_TRUE(got->error.empty());
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_EQ(http().pending(), 0u);
    auto req = server.requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].method, "GET");
    EXPECT_EQ(req[0].path, "/ts");
    EXPECT_EQ(req[0].query, "x=1");
}

TEST_F(HttpClientTest, PostSendsAnUrlEncodedForm) {
    server.Set("/user/auth", {200, R"({"result":1})", "application/json"});
    std::optional<HttpClient::Response> got;
    // The values cover the awkward cases: a space becomes %20 and not a plus sign, a real plus
    // becomes %2B, the two UTF-8 bytes C3 BC are escaped one by one, the tilde stays as it is, and
    // an empty value still sends its name and equals sign.
    http().PostForm(server.url("/user/auth"),
                    {{"user_id", "a b&c"}, {"token", "x=y+z/\xC3\xBC~"}, {"empty", ""}}, Into(got));
    ASSERT_TRUE(Await(got));
    EXPECT_TRUE(got->ok());
    auto req = server.requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].method, "POST");
    EXPECT_EQ(req[0].headers["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(req[0].body, "user_id=a%20b%26c&token=x%3Dy%2Bz%2F%C3%BC~&empty=");
}

TEST_F(HttpClientTest, FailuresAreToldApart) {
    LoopbackHttpServer::Answer drop;
    drop.dropConnection = true;
    server.Set("/boom", {500, "oops"});
    server.Set("/drop", drop);
    int closedPort;
    {
        // The inner server exists only to obtain a port number. It is destroyed at the end of this
        // block, so nothing listens there when the request is made.
        LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    struct Case {
        std::string url;
        Result result;
        long status;
        std::string body;
    };
    // A ProtocolError means that the server did answer, so its status and body are passed on. A
    // ConnectionError has status 0 and no body, and it also covers an unsupported scheme and text
    // that is no URL: those too are reported through the callback.
    const Case cases[] = {
        {server.url("/boom"), Result::ProtocolError, 500, "oops"},
        {server.url("/missing"), Result::ProtocolError, 404, "not found"},
        {server.url("/drop"), Result::ConnectionError, 0, ""},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/ts", Result::ConnectionError, 0, ""},
        {"ftp://127.0.0.1/ts", Result::ConnectionError, 0, ""},
        {"not a url", Result::ConnectionError, 0, ""},
    };
    engine::LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<HttpClient::Response> got;
        http().Get(c.url, Into(got));
        ASSERT_TRUE(Await(got));
        EXPECT_EQ(got->result, c.result);
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(got->body, c.body);
        EXPECT_FALSE(got->error.empty());
    }
}

TEST_F(HttpClientTest, ASlowAnswerTimesOut) {
    EXPECT_EQ(http().timeout(), 5000ms);
    // The answer is held back for 3000 ms, ten times the time-out set below.
    server.Set("/slow", {200, "late", "text/plain", 3000});
    http().setTimeout(300ms);
    std::optional<HttpClient::Response> got;
    auto started = std::chrono::steady_clock::now();
    engine::LogCapture quiet;
    http().Get(server.url("/slow"), Into(got));
    // The wait ends before the server would answer, so a client that ignored its time-out fails
    // here.
    ASSERT_TRUE(Await(got, 2500ms));
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(got->result, Result::Timeout);
    EXPECT_TRUE(got->body.empty());
    // The lower bound sits a little under 300 ms to allow for timer granularity. The upper one
    // leaves room for a busy machine but stays well below the server's delay.
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 2000ms);
}

TEST_F(HttpClientTest, CancelledAndUnfinishedRequestsNeverCallBack) {
    server.Set("/slow", {200, "late", "text/plain", 200});
    bool called = false;
    auto id = http().Get(server.url("/slow"), [&](const HttpClient::Response&) { called = true; });
    http().Cancel(id);
    // An identifier that belongs to no request must be ignored.
    http().Cancel(id + 100);
    EXPECT_EQ(http().pending(), 0u);
    // The condition is never true, so frames run for the full 400 ms. That is twice the server's
    // delay, which gives a wrongly kept request time to deliver its answer.
    PumpUntil(
        app, [] { return false; }, 400ms);
    EXPECT_FALSE(called);
}

// This does not use the fixture because the application has to be destroyed in the middle of the
// test, while the server and the flag the callback refers to are still alive.
TEST(HttpClientTeardown, ARequestRunningWhenTheApplicationEndsIsDroppedQuietly) {
    LoopbackHttpServer server;
    server.Set("/slow", {200, "late", "text/plain", 200});
    bool called = false;
    {
        engine::Application app(std::make_unique<engine::HeadlessBackend>());
        app.GetSystem<HttpClient>().Get(server.url("/slow"),
                                        [&](const HttpClient::Response&) { called = true; });
        // A few frames let the request get under way; the answer is delayed by 200 ms, so the
        // application normally ends first.
        app.RunFrames(2);
    }
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, ACallbackMayStartTheNextRequest) {
    server.Set("/a", {200, "first"});
    server.Set("/b", {200, "second"});
    std::optional<HttpClient::Response> second;
    // The second request is added while the client is delivering the first one's answer, so its
    // bookkeeping has to withstand a change from inside a callback.
    http().Get(server.url("/a"),
               [&](const HttpClient::Response&) { http().Get(server.url("/b"), Into(second)); });
    ASSERT_TRUE(Await(second));
    EXPECT_EQ(second->body, "second");
}

TEST_F(HttpClientTest, AnOversizedAnswerIsRefused) {
    // One byte over the limit is enough. The status was 200, yet the result is a ConnectionError
    // and no partial body is handed over.
    server.Set("/big", {200, std::string(HttpClient::kMaxBodyBytes + 1, 'x')});
    std::optional<HttpClient::Response> got;
    engine::LogCapture quiet;
    http().Get(server.url("/big"), Into(got));
    ASSERT_TRUE(Await(got));
    EXPECT_EQ(got->result, Result::ConnectionError);
    EXPECT_TRUE(got->body.empty());
}

TEST_F(HttpClientTest, LogLinesCarryNeitherQueriesNorBodies) {
    // The marker word is placed in the answer here, and in a query and a form field below, so a
    // leak from any of the three shows up in one count.
    server.Set("/fail", {500, "answer-SECRET"});
    engine::LogCapture log;
    std::optional<HttpClient::Response> a, b;
    http().Get(server.url("/fail?token=SECRET&x=1"), Into(a));
    http().PostForm(server.url("/fail"), {{"token", "SECRET"}}, Into(b));
    ASSERT_TRUE(Await(a));
    ASSERT_TRUE(Await(b));
    // Each of the two failures must still be logged with its path; otherwise the check for the
    // marker would pass on an empty log.
    EXPECT_EQ(log.Count("/fail"), 2);
    EXPECT_EQ(log.Count("SECRET"), 0);
    // User name, password, query and fragment are removed, while scheme, host, port and path
    // remain.
    EXPECT_EQ(HttpClient::LogAddress("https://u:p@h.example:8443/x/y?token=t#f"),
              "https://h.example:8443/x/y");
}

// Runs the client against a TLS server with a self-signed certificate. It builds on the data
// folder fixture because the CA file settings point at files written there.
class HttpsClientTest : public PlatformFolderTest {
  protected:
    void SetUp() override {
        PlatformFolderTest::SetUp();
        // The certificate is kept in the fixture because the last step of the test writes it out
        // as the CA file.
        cert = LoopbackHttpServer::Certificate::MakeSelfSigned();
        server = std::make_unique<LoopbackHttpServer>(cert);
        server->Set("/ts", {200, "42"});
    }
    void TearDown() override {
        server.reset();
        PlatformFolderTest::TearDown();
    }
    // Every call builds a new application, so its client is created after the latest change to the
    // caFile setting. An empty result means that no answer came in time.
    std::optional<HttpClient::Response> Fetch() {
        engine::Application app(std::make_unique<engine::HeadlessBackend>());
        std::optional<HttpClient::Response> got;
        app.GetSystem<HttpClient>().Get(server->url("/ts"), [&](const HttpClient::Response& r) { got = r; });
        PumpUntil(app, [&] { return got.has_value(); });
        return got;
    }

    LoopbackHttpServer::Certificate cert;
    std::unique_ptr<LoopbackHttpServer> server;
};

TEST_F(HttpsClientTest, PeersAreVerifiedAndTheCaFileSettingAddsAnAuthority) {
    engine::LogCapture log;
    auto refused = Fetch();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result, Result::ConnectionError) << "a self-signed peer is refused by default";

    // Writing this file creates the folder, so only the PEM file itself is missing.
    dir.Write("missing-dir/.keep", "");
    Settings::SetForTests("caFile", dir.file("missing-dir/none.pem"));
    auto stillRefused = Fetch();
    ASSERT_TRUE(stillRefused);
    EXPECT_EQ(stillRefused->result, Result::ConnectionError)
        << "an unreadable CA file never turns verification off";
    EXPECT_TRUE(log.Contains("caFile"));

    // A self-signed certificate is its own issuer, so adding it as an authority is enough for the
    // same server to be accepted.
    dir.Write("local-ca.pem", cert.certPem);
    Settings::SetForTests("caFile", dir.file("local-ca.pem"));
    auto accepted = Fetch();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->result, Result::Success) << accepted->error;
    EXPECT_EQ(accepted->body, "42");
}

// The raw answers are sent as they stand, so each can stop at a chosen point. In the third case 5
// of the 10 announced bytes arrive, and those 5 must not be passed off as a body.
TEST_F(HttpClientTest, AnAnswerCutShortIsAFailedConnectionNotAnEmptySuccess) {
    struct Case {
        const char* name;
        std::string raw;
        Result result;
        std::string body;
    };
    const Case cases[] = {
        {"cut after the status line", "HTTP/1.1 200 OK\r\n", Result::ConnectionError, ""},
        {"cut inside the headers", "HTTP/1.1 200 OK\r\nContent-Type: text/pl", Result::ConnectionError, ""},
        {"cut inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n17100", Result::ConnectionError,
         ""},
        {"whole, ended by the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n1710064800",
         Result::Success, "1710064800"},
        {"whole, empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Result::Success, ""},
        {"after an interim answer",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n42", Result::Success,
         "42"},
    };
    engine::LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer::Answer answer;
        answer.raw = c.raw;
        server.Set("/ts", answer);
        std::optional<HttpClient::Response> got;
        http().Get(server.url("/ts"), Into(got));
        ASSERT_TRUE(Await(got));
        EXPECT_EQ(got->result, c.result) << got->error;
        EXPECT_EQ(got->body, c.body);
        if (c.result != Result::Success) {
            // The status is 0 even where a 200 line had already arrived, so a caller looking only
            // at the status cannot take a cut answer for a good one.
            EXPECT_EQ(got->status, 0);
        }
    }
}
