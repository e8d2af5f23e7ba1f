#pragma once
// The real game server (brickvolley-server's core) on loopback for the online tests, in a fresh
// data folder with its own development CA, and the game's settings pointed at it. The server's clock
// is the real one plus `advance`, so tests can move it into a later round or past a token's life.
#ifdef BV_HAVE_SERVER

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "GameServer.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

class LocalGameServer {
  public:
    /// `serverJson` becomes server.json in the data folder (rules such as the token lifetime).
    explicit LocalGameServer(const std::string& serverJson = "{}") {
        dir.Write("server.json", serverJson);
        bvserver::ServerOptions o;
        o.dataDir = dir.path();
        server = std::make_unique<bvserver::GameServer>(o, [this] { return Now(); });
        server->Start();
    }
    ~LocalGameServer() { server->Stop(); }

    /// The game talks to this server from now on (until Settings::Reload()).
    void PointGameHere() const {
        Settings::SetForTests("gameServerHost", "https://127.0.0.1:" + std::to_string(server->port()));
        Settings::SetForTests("timeServerHost", "http://127.0.0.1:" + std::to_string(server->timePort()));
        Settings::SetForTests("caFile", server->caFile());
        Reachability::SetForTests(true);
    }
    int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               advance.load();
    }
    bvserver::Storage& storage() { return server->storage(); }
    bvserver::GameService& service() { return server->service(); }

    TempDir dir;
    std::atomic<int64_t> advance{0};
    std::unique_ptr<bvserver::GameServer> server;
};

#endif
