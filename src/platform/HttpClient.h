#pragma once
// The game's HTTP client: GET and HTML-form POST (application/x-www-form-urlencoded) on libcurl's
// multi interface, driven once per frame from the main thread (PreUpdate), so transfers never
// block the frame and every result reaches its callback on the main thread.
//
//   auto& http = app.GetSystem<HttpClient>();
//   http.Get(host + "/ts", [](const HttpClient::Response& r) { if (r.ok()) use(r.body); });
//
// Every request has a time-out (5 s unless changed) covering the whole transfer. TLS peers are
// always verified (certificate and host name); the setting "caFile" may name a PEM file of extra
// certificate authorities, added to the system's, for a local development server. Redirects are
// not followed; only http and https are spoken; answers larger than kMaxBodyBytes are refused, and
// so are answers cut short (inside the headers, or before the body's announced length).
//
// Log lines name the method and the address without its query, and never a request or answer
// body (they may carry tokens). Requests still running when the application ends are dropped
// without calling back.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {
class Application;
}

class HttpClient final : public engine::EngineSystem {
  public:
    enum class Result {
        Success,          // an answer with a 2xx status
        ProtocolError,    // an answer with another status (see `status`)
        ConnectionError,  // no usable answer: refused, reset, name not found, TLS refused, too large
        Timeout,          // the time-out passed first
    };
    struct Response {
        Result result = Result::ConnectionError;
        long status = 0;    // HTTP status; 0 when no answer arrived
        std::string body;   // the answer's body (also for ProtocolError)
        std::string error;  // what went wrong, fit for a log line; empty on Success
        bool ok() const { return result == Result::Success; }
    };
    using Callback = std::function<void(const Response&)>;
    using Fields = std::vector<std::pair<std::string, std::string>>;
    using RequestId = uint64_t;

    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
    static constexpr size_t kMaxBodyBytes = 8u << 20;

    explicit HttpClient(engine::Application& app);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The client of the running application, or null when there is none.
    static HttpClient* Current();

    /// Starts a GET of `url`. Returns the request's id (0 when it could not even start; `done`
    /// is then called on the next frame with a ConnectionError).
    RequestId Get(const std::string& url, Callback done);
    /// Starts a POST of `fields` as an HTML form.
    RequestId PostForm(const std::string& url, const Fields& fields, Callback done);
    /// Drops a request; its callback is never called. Unknown ids are ignored.
    void Cancel(RequestId id);
    /// Requests started and not yet called back.
    size_t pending() const;

    /// The time-out of requests started from now on.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    /// "a=1&b=x%20y": each name and value percent-encoded (RFC 3986 unreserved characters kept).
    static std::string FormEncode(const Fields& fields);
    /// `url` without its query, fragment and user information, for log lines.
    static std::string LogAddress(const std::string& url);

    /// Whether an answer arrived whole, judged from its header lines as they come: its headers
    /// ended (the blank line) and its body is as long as its Content-Length said. An answer cut
    /// short is a ConnectionError, never a Success with a missing body.
    struct AnswerFraming {
        bool headersEnded = false;
        std::optional<uint64_t> contentLength;
        /// One header line as received, with its line end ("HTTP/1.1 200 OK\r\n", "\r\n").
        void HeaderLine(std::string_view line);
        /// Why an answer of `bodyBytes` body bytes is incomplete; empty when it is whole.
        std::string Problem(size_t bodyBytes) const;
    };

    /// Moves the transfers on and calls back the finished ones.
    void PreUpdate() override;

    struct Transfer;  // one running request (defined in the source)

  private:
    RequestId start(const char* method, const std::string& url, const std::string* form, Callback done);
    void finish(Transfer& t, int curlCode);

    void* multi_ = nullptr;  // CURLM*
    RequestId lastId_ = 0;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<Callback, Response>> refused_;  // requests that could not start
};
