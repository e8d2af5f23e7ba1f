#pragma once
// The game server: the game's API over HTTPS (cpp-httplib with OpenSSL) on one port, and the time
// answer "GET /ts" (Unix seconds as decimal text) in plain HTTP on a second port and over HTTPS on
// the first. Binds to loopback unless told otherwise. Start() binds and returns; the ports are
// known from then on; Stop() ends both servers and waits for them.

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "GameService.h"
#include "Storage.h"

namespace httplib {
class Server;
class SSLServer;
}  // namespace httplib

namespace bvserver {

struct ServerOptions {
    std::string listen = "127.0.0.1";
    int port = 0;      // 0: any free port
    int timePort = 0;  // 0: any free port; -1: no plain time port
    std::string dataDir;
    std::string db;            // empty: SQLite in the data folder
    std::string gameSettings;  // the game's settings file (defaults, shared secret)
    std::string serverConfig;  // server.json (default: in the data folder)
    int threads = 64;          // worker threads; each holds one kept-alive connection at a time
};

class GameServer {
  public:
    /// Opens the storage, makes the development certificates when missing and reads the config.
    /// Throws std::runtime_error with a message fit for the operator.
    explicit GameServer(ServerOptions options, GameService::Clock clock = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    /// Binds both ports and serves in background threads. Throws when a port cannot be bound.
    void Start();
    /// Stops serving and joins; safe to call twice.
    void Stop();

    int port() const { return port_; }
    int timePort() const { return timePort_; }
    /// The development authority the game must trust for this server.
    const std::string& caFile() const { return caFile_; }
    GameService& service() { return *service_; }
    Storage& storage() { return *storage_; }
    const ServerOptions& options() const { return options_; }

  private:
    ServerOptions options_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<GameService> service_;
    std::unique_ptr<httplib::SSLServer> api_;
    std::unique_ptr<httplib::Server> time_;
    std::thread apiThread_, timeThread_;
    std::string caFile_;
    int port_ = 0, timePort_ = -1;
};

/// The answer text to one request to the game's API: its path and its parameters as cpp-httplib
/// read them (the query and the form body); the first of a repeated name counts.
std::string AnswerRequest(GameService& service, const std::string& path,
                          const std::multimap<std::string, std::string>& params);

/// The settings file of the game next to this build (its source assets), or $BRICKVOLLEY_ASSETS's.
std::string DefaultGameSettings();

}  // namespace bvserver
