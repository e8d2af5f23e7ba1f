#pragma once
// Whether the internet is reachable, as the game asks before its network flows.
//
// The answer is a probe: a TCP connection (time-out kConnectTimeoutMs) to the host and port of the
// setting "reachabilityHost", or of "gameServerHost" when that is empty (both are URLs such as
// "https://example.org:8443"; the scheme gives the default port). IsReachable() never waits: it
// returns the last probe's answer and starts a new probe in the background when that answer is
// older than kRecheckSeconds. Before the first probe has answered it returns true, so a slow
// network is not mistaken for none (the requests themselves then time out and report failure).
// CheckNow() probes and waits, for start-up and tests. A background probe still connecting when
// the process exits is abandoned; exit never waits for it.
//
// Tests may fix the answer with SetForTests; the probe is then not run. All functions may be called
// from any thread.

#include <optional>
#include <string>

class Reachability {
  public:
    static constexpr int kConnectTimeoutMs = 1500;
    static constexpr double kRecheckSeconds = 10.0;

    static bool IsReachable();
    /// Probes at once and returns the answer (it also becomes IsReachable's).
    static bool CheckNow();
    /// Forgets the last answer (after a settings change); the next IsReachable starts a probe.
    static void Reset();

    /// Fixes the answer; nullopt returns to probing.
    static void SetForTests(std::optional<bool> answer);
    /// The host and port a URL names ("http://h:8080/x" -> h, 8080); nullopt for a malformed URL.
    struct Endpoint {
        std::string host;
        int port = 0;
    };
    static std::optional<Endpoint> EndpointOf(const std::string& url);
};
