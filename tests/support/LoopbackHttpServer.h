#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests, on plain POSIX sockets: it serves canned answers
// by path, can hold an answer back (for time-outs) or drop the connection, records every request,
// and with a certificate speaks TLS. One thread accepts; each connection gets its own thread and
// one request (answers carry "Connection: close"). Stops and joins everything on destruction.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        /// Milliseconds to wait before answering.
        int delayMs = 0;
        /// Close the connection after reading the request, without answering.
        bool dropConnection = false;
        /// When not empty, these bytes are sent instead of a formed answer, then the connection
        /// is closed (answers cut short or malformed).
        std::string raw = {};
    };
    struct Request {
        std::string method;
        std::string path;                            // without the query
        std::string query;                           // after '?', empty when none
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    /// A self-signed certificate for 127.0.0.1 with its key, both PEM.
    struct Certificate {
        std::string certPem;
        std::string keyPem;
        static Certificate MakeSelfSigned();
    };

    /// Listens on an ephemeral port; with a certificate, every connection is TLS.
    LoopbackHttpServer();
    explicit LoopbackHttpServer(const Certificate& tls);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>" (https with TLS) followed by `path`.
    std::string url(const std::string& path = {}) const;
    /// The answer for `path` (without query); unknown paths get 404.
    void Set(const std::string& path, Answer answer);
    std::vector<Request> requests() const;
    size_t requestCount() const;

  private:
    struct Tls;
    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<Tls> tls_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    std::vector<int> openFds_;
    std::thread acceptThread_;
};
