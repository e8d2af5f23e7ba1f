#include "platform/Reachability.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "platform/Settings.h"

namespace {
using Clock = std::chrono::steady_clock;

struct ProbeState {
    std::mutex mutex;
    std::optional<bool> forTests;
    std::optional<bool> answer;
    Clock::time_point answeredAt{};
    bool running = false;
};
// Never destroyed, and the background probe runs detached and touches nothing else: exit never
// waits for a slow connection, and a forked child (which has no copy of the probe's thread) never
// joins a thread that is not its own.
ProbeState& state() {
    static ProbeState* s = new ProbeState;
    return *s;
}

// One TCP connection attempt per resolved address, each bounded by the time-out.
bool connectOnce(const Reachability::Endpoint& ep) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string port = std::to_string(ep.port);
    if (getaddrinfo(ep.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, Reachability::kConnectTimeoutMs) == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

// The host to probe, from the settings; nullopt (with a log line) when none is usable.
std::optional<Reachability::Endpoint> configuredEndpoint() {
    std::string url = Settings::GetString("reachabilityHost");
    if (url.empty()) url = Settings::GetString("gameServerHost");
    std::optional<Reachability::Endpoint> ep = Reachability::EndpointOf(url);
    if (!ep)
        engine::Log::Error("Reachability - no usable host in the settings reachabilityHost / gameServerHost");
    return ep;
}

void record(ProbeState& s, bool answer) {
    s.answer = answer;
    s.answeredAt = Clock::now();
}
}  // namespace

std::optional<Reachability::Endpoint> Reachability::EndpointOf(const std::string& url) {
    if (url.empty()) return std::nullopt;
    CURLU* h = curl_url();
    if (!h) return std::nullopt;
    std::optional<Endpoint> out;
    if (curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(h, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            std::string name = host;
            // An IPv6 literal comes back in brackets; the resolver wants it bare.
            if (name.size() > 2 && name.front() == '[' && name.back() == ']')
                name = name.substr(1, name.size() - 2);
            int p = std::atoi(port);
            if (!name.empty() && p > 0 && p < 65536) out = Endpoint{name, p};
        }
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(h);
    return out;
}

bool Reachability::IsReachable() {
    ProbeState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.forTests) return *s.forTests;
    bool stale =
        !s.answer || std::chrono::duration<double>(Clock::now() - s.answeredAt).count() > kRecheckSeconds;
    if (stale && !s.running) {
        // The settings and the log are read here, so the thread needs nothing but the endpoint.
        std::optional<Endpoint> ep = configuredEndpoint();
        if (!ep) {
            record(s, false);
        } else {
            s.running = true;
            std::thread([endpoint = *ep] {
                bool answer = connectOnce(endpoint);
                ProbeState& st = state();
                std::lock_guard l(st.mutex);
                record(st, answer);
                st.running = false;
            }).detach();
        }
    }
    return s.answer.value_or(true);
}

bool Reachability::CheckNow() {
    {
        std::lock_guard lock(state().mutex);
        if (state().forTests) return *state().forTests;
    }
    std::optional<Endpoint> ep = configuredEndpoint();
    bool answer = ep && connectOnce(*ep);
    ProbeState& s = state();
    std::lock_guard lock(s.mutex);
    record(s, answer);
    return answer;
}

void Reachability::Reset() {
    ProbeState& s = state();
    std::lock_guard lock(s.mutex);
    s.answer.reset();
}

void Reachability::SetForTests(std::optional<bool> answer) {
    ProbeState& s = state();
    std::lock_guard lock(s.mutex);
    s.forTests = answer;
}
