/*
 * Serves scripted HTTP answers to test clients and keeps the parsed requests for the test to
 * inspect. The constructor binds the port and starts acceptLoop(), which gives each accepted
 * socket to a new thread running serve(); that thread does the TLS handshake if a context is set,
 * parses one request, records it, looks up the answer by path and writes it. The test thread and
 * the serving threads share the answers, requests, descriptors and TLS context under mutex_, which
 * is released before any network read, wait or write. The destructor relies on that: it needs the
 * serving threads to get the mutex and finish.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {
std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

std::string pemOf(const std::function<int(BIO*)>& write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // BIO_get_mem_data only points into the BIO's own buffer, so the bytes are copied out before
    // BIO_free releases it.
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

// Reads and writes one connection, plain or TLS.
struct Channel {
    int fd;
    SSL* ssl = nullptr;
    long read(char* buf, size_t n) {
        // Both calls return zero or less on end of stream or error, so callers need a single n <=
        // 0 test for plain and TLS connections.
        return ssl ? SSL_read(ssl, buf, static_cast<int>(n)) : ::recv(fd, buf, n, 0);
    }
    bool writeAll(const std::string& s) {
        size_t done = 0;
        while (done < s.size()) {
            // Either call may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
            // send to a closed peer into an error return instead of a SIGPIPE that would end the
            // test process.
            long w = ssl ? SSL_write(ssl, s.data() + done, static_cast<int>(s.size() - done))
                         : ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
            if (w <= 0) return false;
            done += static_cast<size_t>(w);
        }
        return true;
    }
};
}  // namespace

struct LoopbackHttpServer::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

LoopbackHttpServer::Certificate LoopbackHttpServer::Certificate::MakeSelfSigned() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // X.509 versions count from zero, so 2 means version 3, the one that allows the extensions
    // added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now (86400 seconds).
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // Clients check an IP host against the subject alternative name, and CA:TRUE lets a test hand
    // this same certificate to the client as its trusted root.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    X509_sign(cert, key, EVP_sha256());
    Certificate out;
    out.certPem = pemOf([cert](BIO* b) { return PEM_write_bio_X509(b, cert); });
    out.keyPem = pemOf(
        [key](BIO* b) { return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

LoopbackHttpServer::LoopbackHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname() then reads back into port_.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0)
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::LoopbackHttpServer(const Certificate& tls) : LoopbackHttpServer() {
    auto t = std::make_unique<Tls>();
    t->ctx = SSL_CTX_new(TLS_server_method());
    BIO* cb = BIO_new_mem_buf(tls.certPem.data(), static_cast<int>(tls.certPem.size()));
    BIO* kb = BIO_new_mem_buf(tls.keyPem.data(), static_cast<int>(tls.keyPem.size()));
    X509* cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
    SSL_CTX_use_certificate(t->ctx, cert);
    SSL_CTX_use_PrivateKey(t->ctx, key);
    // The context holds its own references to the certificate and key, so the local ones are
    // released here.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(cb);
    BIO_free(kb);
    // The delegated constructor has already started the accept thread, so the finished context is
    // published under the mutex that serve() reads it with.
    std::lock_guard lock(mutex_);
    tls_ = std::move(t);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Shutdown order matters: the accept thread is joined first so that no connection can be added
    // afterwards, then the open sockets are shut down to wake blocked reads.
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    if (acceptThread_.joinable()) acceptThread_.join();
    ::close(listenFd_);
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
        threads.swap(connections_);
    }
    // Joined without the lock, since each thread's finish() needs mutex_ to complete.
    for (auto& t : threads) t.join();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t LoopbackHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void LoopbackHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit makes the loop look at stopping_ again even when no client connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The descriptor is listed and the thread stored under one lock. serve() first takes the
        // same mutex, so it cannot remove its descriptor before it is listed.
        std::lock_guard lock(mutex_);
        openFds_.push_back(fd);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackHttpServer::serve(int fd) {
    Channel ch{fd};
    SSL_CTX* ctx = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (tls_) ctx = tls_->ctx;
    }
    auto finish = [&] {
        if (ch.ssl) {
            SSL_shutdown(ch.ssl);
            SSL_free(ch.ssl);
        }
        std::lock_guard lock(mutex_);
        // Unlisting and closing happen under one lock, so the destructor never shuts down a
        // descriptor number that was already closed and reused.
        openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
        ::close(fd);
    };
    if (ctx) {
        ch.ssl = SSL_new(ctx);
        SSL_set_fd(ch.ssl, fd);
        if (SSL_accept(ch.ssl) != 1) {  // e.g. the client refused our certificate
            ERR_clear_error();
            finish();
            return;
        }
    }

    std::string in;
    char buf[4096];
    size_t headerEnd;
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
        long n = ch.read(buf, sizeof buf);
        if (n <= 0) {
            finish();
            return;
        }
        in.append(buf, static_cast<size_t>(n));
    }
    Request req;
    size_t lineEnd = in.find("\r\n");
    std::string line = in.substr(0, lineEnd);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
    // "/a?b=1", split into path "/a" and query "b=1".
    size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    req.method = line.substr(0, sp1);
    std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t q = target.find('?');
    req.path = target.substr(0, q);
    if (q != std::string::npos) req.query = target.substr(q + 1);
    // The last header's line break is the first half of the blank-line marker, so its end equals
    // headerEnd and the loop stops there. A repeated header keeps its last value.
    for (size_t pos = lineEnd + 2; pos < headerEnd;) {
        size_t end = in.find("\r\n", pos);
        std::string h = in.substr(pos, end - pos);
        size_t colon = h.find(':');
        if (colon != std::string::npos) {
            std::string value = h.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            req.headers[lower(h.substr(0, colon))] = value;
        }
        pos = end + 2;
    }
    size_t length = req.headers.count("content-length")
                        ? std::strtoul(req.headers["content-length"].c_str(), nullptr, 10)
                        : 0;
    // A client that sent this header may hold its body back until it gets the interim response.
    if (lower(req.headers["expect"]) == "100-continue") ch.writeAll("HTTP/1.1 100 Continue\r\n\r\n");
    // Reads may have run past the headers, so the body starts with what is already buffered. If
    // the client closes early, the shorter body is still recorded.
    req.body = in.substr(headerEnd + 4);
    while (req.body.size() < length) {
        long n = ch.read(buf, sizeof buf);
        if (n <= 0) break;
        req.body.append(buf, static_cast<size_t>(n));
    }

    Answer answer{404, "not found"};
    {
        std::lock_guard lock(mutex_);
        // Recorded before the delay and the answer, so a test can see requests that time out or
        // are dropped. The answer is copied, so a later Set() does not change it.
        requests_.push_back(req);
        if (auto it = answers_.find(req.path); it != answers_.end()) answer = it->second;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer.delayMs);
    // Sleeping in 5 ms slices lets destruction cut a long delay short.
    while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Raw bytes take precedence over both dropConnection and the formed answer.
    if (!answer.raw.empty() && !stopping_) {
        ch.writeAll(answer.raw);
    } else if (!answer.dropConnection && !stopping_) {
        std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n" +
                          "Content-Type: " + answer.contentType + "\r\n" +
                          "Content-Length: " + std::to_string(answer.body.size()) + "\r\n" +
                          "Connection: close\r\n\r\n" + answer.body;
        ch.writeAll(out);
    }
    finish();
}
