// brickvolley-server as an operator runs it: the ready line, the time on both ports, a clean stop
// on SIGTERM, the admin command's rewards, and no saved profile lost or half-written when the
// process is killed with SIGKILL in the middle of saving.
#ifdef BV_HAVE_SERVER
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "GameServer.h"
#include "online/Crypto.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

using nlohmann::json;

namespace {
// Settings the players build their requests from. Args names no others for the server process, so
// the game code and auth keys here have to match the ones it runs with.
bvserver::ServerConfig gameConfig() {
    std::string error;
    return *bvserver::LoadServerConfig(bvserver::DefaultGameSettings(), "", error);
}

// A player's side of the conversation, over HTTPS with the server's own development CA.
class Player {
  public:
    // The CA file must already exist, so a Player is made after the server has reported ready.
    // With verification on, a certificate this CA did not sign makes the request fail.
    Player(int port, const std::string& ca) : client_("127.0.0.1", port) {
        client_.set_ca_cert_path(ca.c_str());
        client_.enable_server_certificate_verification(true);
        client_.set_read_timeout(5, 0);
    }
    // A failed connection or a status other than 200 gives a null value, and a body that does not
    // parse gives a discarded one instead of an exception; neither passes is_object().
    json Post(const std::string& path, httplib::Params form) {
        form.emplace("game_code", config().gameCode);
        auto res = client_.Post(path.c_str(), form);
        if (!res || res->status != 200) return json();
        return json::parse(res->body, nullptr, false);
    }
    // Sends the encrypted current time as the auth code and returns the user token, or an empty
    // string if the answer has no user_data. A second call with the same id gives a token for the
    // same player, which the reward and restart checks rely on.
    std::string SignUp(const std::string& userId) {
        std::string code =
            *Crypto::CreateAuthCode(std::to_string(std::time(nullptr)), config().authKey, config().authIv);
        json a = Post("/user/info", {{"auth_code", code}, {"platform", "google"}, {"user_id", userId}});
        return a.is_object() && a.contains("user_data") ? a["user_data"].value("user_token", "") : "";
    }
    // C++ initialises a local static once, even when the sixteen saving threads arrive here
    // together.
    static const bvserver::ServerConfig& config() {
        static const bvserver::ServerConfig c = gameConfig();
        return c;
    }

  private:
    httplib::SSLClient client_;
};
}  // namespace

class ServerBinaryTest : public ::testing::Test {
  protected:
    // A write to a killed server's socket must fail, not end the test runner.
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
    // Port 0 lets the system pick free ports; the tests read the real ones from server.port() and
    // server.timePort().
    std::vector<std::string> Args() { return {"--port", "0", "--time-port", "0", "--data-dir", data.path()}; }
    // Lives as long as the test, so a second server started with Args() finds the files of the
    // first.
    TempDir data;
};

TEST_F(ServerBinaryTest, SaysWhenReadyAnswersTheTimeOnBothPortsAndStopsOnSigterm) {
    ServerProcess server(Args());
    ASSERT_TRUE(server.ready()) << server.readyLine();
    EXPECT_NE(server.readyLine().find("brickvolley-server ready: api https://127.0.0.1:"), std::string::npos);
    EXPECT_NE(server.readyLine().find("storage sqlite"), std::string::npos);

    httplib::Client plain("127.0.0.1", server.timePort());
    auto ts = plain.Get("/ts");
    ASSERT_TRUE(ts);
    EXPECT_NEAR(std::stoll(ts->body), static_cast<long long>(std::time(nullptr)), 2);
    httplib::SSLClient tls("127.0.0.1", server.port());
    tls.set_ca_cert_path(data.file("dev-ca.pem").c_str());
    tls.enable_server_certificate_verification(true);
    auto tsTls = tls.Get("/ts");
    ASSERT_TRUE(tsTls);
    EXPECT_EQ(tsTls->status, 200);
    EXPECT_TRUE(std::filesystem::exists(data.file("server-key.pem")));
    // Just the others-read bit is looked at: mode 0600 leaves nothing after the mask, 0644 leaves
    // 0004 and fails.
    EXPECT_EQ(std::filesystem::status(data.file("server-key.pem")).permissions() &
                  std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    EXPECT_EQ(server.Stop(SIGTERM), 0);
    EXPECT_EQ(server.ReadLine(std::chrono::milliseconds(500)), "brickvolley-server stopped");
}

TEST_F(ServerBinaryTest, TheAdminCommandQueuesACustomerServiceReward) {
    {
        ServerProcess server(Args());
        ASSERT_TRUE(server.ready());
        Player p(server.port(), data.file("dev-ca.pem"));
        ASSERT_FALSE(p.SignUp("cs-player").empty());
        // A second process works on the same data directory while the server is running. Its
        // output is dropped, so the exit status is what tells whether it worked.
        std::string admin =
            std::string(BV_SERVER_BINARY) + " admin --data-dir " + data.path() +
            " reward --user cs-player --code apology-7 --memo sorry --item Ruby:500 --item Item_Undo:2" +
            " >/dev/null 2>&1";
        ASSERT_EQ(std::system(admin.c_str()), 0);
        std::string token = p.SignUp("cs-player");
        // A failed Post gives null, on which the key lookup yields another null of size 0, so the
        // size check stops the test before list[0].
        json list = p.Post("/game/reward", {{"user_token", token}})["reward_data"];
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]["reward_code"], "apology-7");
        EXPECT_EQ(list[0]["reward_data"][1],
                  json::parse(R"({"reward_code":"Item_Undo","reward_amount":"2"})"));
        EXPECT_EQ(server.Stop(SIGTERM), 0);
    }
    // The server has stopped by now; an unknown user must still end the command with a failure
    // status.
    std::string unknown = std::string(BV_SERVER_BINARY) + " admin --data-dir " + data.path() +
                          " reward --user nobody --code x --item Ruby:1 >/dev/null 2>&1";
    EXPECT_NE(std::system(unknown.c_str()), 0);
}

TEST_F(ServerBinaryTest, KillingTheServerWhileSavingLosesNoAcknowledgedProfile) {
    constexpr int kPlayers = 16;
    std::map<int, int> acknowledged;  // player -> highest version the server confirmed
    std::mutex mutex;
    {
        ServerProcess server(Args());
        ASSERT_TRUE(server.ready());
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        std::vector<std::string> tokens(kPlayers);
        for (int i = 0; i < kPlayers; ++i) {
            // The index is taken by value because the loop goes on changing it; the rest is by
            // reference and stays valid because the threads are joined before this block ends.
            threads.emplace_back([&, i] {
                Player p(server.port(), data.file("dev-ca.pem"));
                std::string token = p.SignUp("crash-" + std::to_string(i));
                for (int v = 1; !stop && !token.empty(); ++v) {
                    // The padding makes a cut-off write show: it would fail to parse or come back
                    // with fewer than 2000 characters.
                    std::string profile = json{{"SaveVersion", v}, {"Pad", std::string(2000, 'x')}}.dump();
                    json a = p.Post("/game/save",
                                    {{"user_token", token}, {"game_key", "main"}, {"game_data", profile}});
                    if (!a.is_object() || a.value("result_code", 0) != 1) break;
                    std::lock_guard lock(mutex);
                    acknowledged[i] = v;
                }
            });
        }
        // Kill once every player has a save on the server, in the middle of the next ones.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Gives up after five seconds, so a player with no confirmed save fails the size check
        // below instead of hanging the test.
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard lock(mutex);
                if (acknowledged.size() == static_cast<size_t>(kPlayers)) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Killed before stop is set: the other way round the threads could finish their saves
        // first, and no write would be cut short.
        server.Stop(SIGKILL);
        stop = true;
        for (auto& t : threads) t.join();
    }
    ASSERT_EQ(acknowledged.size(), static_cast<size_t>(kPlayers)) << "every player saved at least once";

    ServerProcess again(Args());
    ASSERT_TRUE(again.ready());
    Player reader(again.port(), data.file("dev-ca.pem"));
    for (const auto& [i, version] : acknowledged) {
        std::string token = reader.SignUp("crash-" + std::to_string(i));
        json got = reader.Post("/game/get", {{"user_token", token}, {"game_key", "main"}});
        ASSERT_TRUE(got["game_data"].contains("main")) << i;
        json profile = json::parse(got["game_data"]["main"].get<std::string>(), nullptr, false);
        ASSERT_TRUE(profile.is_object()) << "whole, never half-written";
        // A save may be stored while its answer is lost. With version 7 confirmed and 8 in flight,
        // 7 or 8 may come back; 6 would mean a confirmed save was lost.
        EXPECT_GE(profile["SaveVersion"].get<int>(), version) << "player " << i;
        EXPECT_LE(profile["SaveVersion"].get<int>(), version + 1) << "at most the one in flight";
        EXPECT_EQ(profile["Pad"].get<std::string>().size(), 2000u);
    }
    EXPECT_EQ(again.Stop(SIGTERM), 0);
}
#endif
