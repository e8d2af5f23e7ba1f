/*
 * Puts the game service behind an HTTPS server and, unless switched off, a plain HTTP server that
 * only tells the time. The constructor does all the set-up in order: settings, storage, service,
 * certificates, then routes. Start binds the ports and runs each server in its own thread, and
 * Stop ends and joins them. API requests go through AnswerRequest, which turns the parsed
 * parameters into the service's form. Handlers run on pool threads and share the one GameService.
 */
#include "GameServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "DevCertificates.h"

namespace bvserver {

namespace {
// Limits how long a stalled peer can hold a worker thread in one read or write.
constexpr int kIoTimeoutSeconds = 5;
constexpr size_t kKeepAliveRequests = 1000;

void serveTime(httplib::Server& server, GameService& service) {
    server.Get("/ts", [&service](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::to_string(service.Now()), "text/plain");
    });
}

// Settings shared by both servers. The factory hands httplib a new pool, which httplib then owns
// and deletes.
void configure(httplib::Server& server, size_t maxRequestBytes, int threads) {
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server.set_payload_max_length(maxRequestBytes);
    server.set_read_timeout(kIoTimeoutSeconds, 0);
    server.set_write_timeout(kIoTimeoutSeconds, 0);
    server.set_keep_alive_max_count(kKeepAliveRequests);
    // The service turns storage errors into an answer itself; any other exception from a handler
    // ends here, and the client still gets JSON with a result code.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(nlohmann::json{{"result_code", GameService::kServer}}.dump(), "application/json");
    });
}
}  // namespace

std::string AnswerRequest(GameService& service, const std::string& path,
                          const std::multimap<std::string, std::string>& params) {
    GameService::Form form;
    for (const auto& [name, value] : params) form.emplace(name, value);  // the first of a repeated field
    return service.Answer(path, form);
}

// The environment variable wins only if the file really exists under it; otherwise the path built
// into the program is used, without checking it.
std::string DefaultGameSettings() {
    if (const char* assets = std::getenv("BRICKVOLLEY_ASSETS"); assets && *assets) {
        auto file = std::filesystem::path(assets) / "config" / "settings.json";
        if (std::filesystem::exists(file)) return file.string();
    }
    return (std::filesystem::path(BV_SOURCE_ASSETS) / "config" / "settings.json").string();
}

// The order matters: the empty paths are filled in before the config is read, the service needs
// both storage and config, and the HTTPS server loads the certificate files as it is constructed.
// Any failure throws before a port is opened.
GameServer::GameServer(ServerOptions options, GameService::Clock clock) : options_(std::move(options)) {
    if (options_.dataDir.empty()) throw std::runtime_error("--data-dir is required");
    std::filesystem::create_directories(options_.dataDir);
    if (options_.gameSettings.empty()) options_.gameSettings = DefaultGameSettings();
    if (options_.serverConfig.empty())
        options_.serverConfig = (std::filesystem::path(options_.dataDir) / "server.json").string();
    std::string error;
    auto config = LoadServerConfig(options_.gameSettings, options_.serverConfig, error);
    if (!config) throw std::runtime_error(error);
    storage_ = OpenStorage(options_.db, options_.dataDir);
    service_ = std::make_unique<GameService>(*storage_, *config, std::move(clock));
    CertificateFiles certs = EnsureDevCertificates(options_.dataDir, options_.listen);
    caFile_ = certs.caCert;
    api_ = std::make_unique<httplib::SSLServer>(certs.serverCert.c_str(), certs.serverKey.c_str());
    if (!api_->is_valid())
        throw std::runtime_error("the server certificate or key in the data folder is not usable");
    // Checked before configure casts the count to size_t, where -1 would become an enormous pool
    // size.
    if (options_.threads < 1) throw std::runtime_error("--threads must be at least 1");
    configure(*api_, config->maxRequestBytes, options_.threads);
    serveTime(*api_, *service_);
    // The handlers keep a plain pointer, which is valid because service_ is declared before the
    // servers and so is destroyed after them.
    GameService* service = service_.get();
    auto handler = [service](const httplib::Request& req, httplib::Response& res) {
        res.set_content(AnswerRequest(*service, req.path, req.params), "application/json");
    };
    for (const std::string& path : GameService::Paths()) api_->Post(path, handler);
    // A negative port leaves time_ null, and Start and Stop test for that.
    if (options_.timePort >= 0) {
        time_ = std::make_unique<httplib::Server>();
        configure(*time_, 1024, 4);
        serveTime(*time_, *service_);
    }
}

GameServer::~GameServer() {
    // Destroying a std::thread that is still joinable would terminate the program.
    Stop();
}

void GameServer::Start() {
    // Returns the port really in use: for a wanted port of 0 the system picks one, otherwise it is
    // the wanted port itself.
    auto bind = [&](httplib::Server& s, int wanted) {
        int port = wanted == 0 ? s.bind_to_any_port(options_.listen.c_str())
                               : (s.bind_to_port(options_.listen.c_str(), wanted) ? wanted : -1);
        if (port <= 0)
            throw std::runtime_error("cannot listen on " + options_.listen + ":" + std::to_string(wanted));
        return port;
    };
    // Both ports are bound before either thread starts, so a failed bind throws with no thread
    // running.
    port_ = bind(*api_, options_.port);
    if (time_) timePort_ = bind(*time_, options_.timePort);
    apiThread_ = std::thread([this] { api_->listen_after_bind(); });
    if (time_) timeThread_ = std::thread([this] { time_->listen_after_bind(); });
    // stop() only ends a server that is already running, so Stop right after Start must wait here.
    while (!api_->is_running() || (time_ && !time_->is_running()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Both servers are told to stop before either thread is joined. A second call finds nothing
// joinable and returns.
void GameServer::Stop() {
    if (api_) api_->stop();
    if (time_) time_->stop();
    if (apiThread_.joinable()) apiThread_.join();
    if (timeThread_.joinable()) timeThread_.join();
}

}  // namespace bvserver
