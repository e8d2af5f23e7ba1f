/*
 * Runs HTTP requests on one libcurl multi handle without waiting for the network inside a frame.
 * Get and PostForm go through start, which fills a Transfer and hands it to libcurl; PreUpdate
 * moves the transfers on, turns finished ones into a Response and then runs the callbacks. A
 * request that cannot start is put in refused_ and answered in the next PreUpdate, so no callback
 * runs inside the call that made the request. A Transfer must stay at one address until its easy
 * handle is cleaned up, because libcurl holds pointers into it.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cctype>
#include <charconv>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "platform/Settings.h"

namespace {
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t onBody(char* data, size_t size, size_t count, void* user);

// Adds the configured certificate authorities to the ones OpenSSL already trusts.
CURLcode addCaFile(CURL*, void* sslCtx, void* user) {
    const auto* file = static_cast<const std::string*>(user);
    auto* ctx = static_cast<SSL_CTX*>(sslCtx);
    if (SSL_CTX_load_verify_locations(ctx, file->c_str(), nullptr) != 1) {
        // Errors left in OpenSSL's per-thread queue could be taken for a failure of the TLS
        // connection that follows.
        ERR_clear_error();
        // Verification stays on with the system's authorities, so a local server will be refused.
        engine::Log::Error("HttpClient - the certificate file named by the setting caFile cannot be read");
    }
    return CURLE_OK;
}

}  // namespace

// State of one request, reached by libcurl as a raw pointer through its write, header, error and
// private options. It is held by unique_ptr so that moving the owner between the map and a local
// variable leaves the address unchanged.
struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    std::string method;
    std::string address;  // for log lines
    std::string form;     // kept alive for the transfer
    std::string caFile;   // kept alive for the TLS callback
    std::string body;
    HttpClient::AnswerFraming framing;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    Callback done;
};

namespace {
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    // An answer of exactly kMaxBodyBytes passes and one byte more fails. Returning less than was
    // offered makes libcurl stop with a write error, so tooLarge keeps the real reason for
    // PreUpdate.
    if (t->body.size() + n > HttpClient::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    t->framing.HeaderLine(std::string_view(data, size * count));
    return size * count;
}
}  // namespace

void HttpClient::AnswerFraming::HeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // A new status line (after a 1xx answer, or the first one): its own headers follow.
        headersEnded = false;
        // A length left from an earlier answer would be checked against the wrong body.
        contentLength.reset();
        return;
    }
    if (line == "\r\n" || line == "\n") {
        headersEnded = true;
        return;
    }
    constexpr std::string_view kName = "content-length:";
    if (line.size() < kName.size()) return;
    for (size_t i = 0; i < kName.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return;
    std::string_view value = line.substr(kName.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // Only a whole number counts: "42, 42" or a value beyond 64 bits is not taken as the length.
    if (ec == std::errc{} && end == value.data() + value.size() && !value.empty()) contentLength = n;
}

// With a declared length of 100 and 60 bytes received this reports a cut answer; with no length it
// can only check that the headers ended. The comparison holds because start sends only GET and
// POST and asks for no compression: a HEAD answer or a decoded body would not match its
// Content-Length.
std::string HttpClient::AnswerFraming::Problem(size_t bodyBytes) const {
    if (!headersEnded) return "the answer ended inside its headers";
    if (contentLength && bodyBytes < *contentLength) return "the answer ended before the end of its body";
    return {};
}

HttpClient::HttpClient(engine::Application&) {
    globalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    auto* multi = static_cast<CURLM*>(multi_);
    // Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
    // last, which is the order libcurl asks for. Callbacks of unfinished requests are dropped.
    for (auto& [id, t] : transfers_) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
    curl_multi_cleanup(multi);
}

HttpClient* HttpClient::Current() {
    engine::Application* app = engine::Application::Current();
    return app ? &app->GetSystem<HttpClient>() : nullptr;
}

HttpClient::RequestId HttpClient::Get(const std::string& url, Callback done) {
    return start("GET", url, nullptr, std::move(done));
}

HttpClient::RequestId HttpClient::PostForm(const std::string& url, const Fields& fields, Callback done) {
    std::string form = FormEncode(fields);
    return start("POST", url, &form, std::move(done));
}

HttpClient::RequestId HttpClient::start(const char* method, const std::string& url, const std::string* form,
                                        Callback done) {
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        engine::Log::Error("HttpClient - {0} {1} could not start", method, LogAddress(url));
        // Both failure paths in this method return 0 and queue the callback, so the caller still
        // gets an answer but has no id to cancel.
        refused_.push_back(
            {std::move(done), Response{Result::ConnectionError, 0, {}, "the request could not start"}});
        return 0;
    }
    auto t = std::make_unique<Transfer>();
    t->id = ++lastId_;
    t->easy = easy;
    t->method = method;
    t->address = LogAddress(url);
    t->done = std::move(done);
    t->caFile = Settings::GetString("caFile");

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for name-lookup timeouts, which do not mix well with
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects are not followed: a 302 comes back as a ProtocolError with its status.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t->caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, addCaFile);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &t->caFile);
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "BrickVolley");
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    if (form) {
        // CURLOPT_POSTFIELDS keeps the pointer without copying, and the caller's string is gone
        // once PostForm returns, so the copy must be made first.
        t->form = *form;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->form.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->form.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        engine::Log::Error("HttpClient - {0} {1} could not start", method, t->address);
        refused_.push_back(
            {std::move(t->done), Response{Result::ConnectionError, 0, {}, "the request could not start"}});
        return 0;
    }
    RequestId id = t->id;
    transfers_.emplace(id, std::move(t));
    return id;
}

// Forgets the request without running its callback. An id that is unknown or already answered does
// nothing.
void HttpClient::Cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    transfers_.erase(it);
}

size_t HttpClient::pending() const {
    return transfers_.size() + refused_.size();
}

void HttpClient::PreUpdate() {
    std::vector<std::pair<Callback, Response>> ready;
    // Swapping empties refused_, so a request refused during a callback below waits for the next
    // PreUpdate.
    ready.swap(refused_);
    if (multi_ && !transfers_.empty()) {
        auto* multi = static_cast<CURLM*>(multi_);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            auto it = raw ? transfers_.find(raw->id) : transfers_.end();
            if (it == transfers_.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            transfers_.erase(it);
            Response r;
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = status;
            // Read now, because msg is no longer valid once the easy handle is removed from the
            // multi handle.
            CURLcode code = msg->data.result;
            // libcurl takes an answer cut inside its headers for a whole one (status 200, no
            // body): a caller could not tell it from an empty answer, so it is a failed connection.
            std::string cut = code == CURLE_OK ? t->framing.Problem(t->body.size()) : std::string();
            if (!cut.empty()) {
                r.status = 0;
                r.result = Result::ConnectionError;
                r.error = cut;
            } else if (code == CURLE_OK) {
                r.body = std::move(t->body);
                // A 404 is a ProtocolError that keeps its status and body, unlike the failures in
                // the other two branches, which report status 0 and no body.
                r.result = status >= 200 && status < 300 ? Result::Success : Result::ProtocolError;
                if (!r.ok()) r.error = "HTTP status " + std::to_string(status);
            } else {
                r.status = 0;
                r.result = code == CURLE_OPERATION_TIMEDOUT ? Result::Timeout : Result::ConnectionError;
                r.error = t->tooLarge ? "the answer is too large"
                                      : (t->error[0] ? t->error : curl_easy_strerror(code));
            }
            if (!r.ok())
                engine::Log::Warning("HttpClient - {0} {1} failed: {2}", t->method, t->address, r.error);
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            ready.emplace_back(std::move(t->done), std::move(r));
        }
    }
    // Callbacks run after the bookkeeping, so they may start or cancel requests freely.
    for (auto& [done, response] : ready)
        if (done) done(response);
}

// Pairs keep their order and repeats. Bytes outside the unreserved set become %XX, so the value "a
// b&c" turns into "a%20b%26c"; a space is not written as a plus.
std::string HttpClient::FormEncode(const Fields& fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto encode = [](std::string& out, const std::string& s) {
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    };
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += '&';
        encode(out, fields[i].first);
        out += '=';
        encode(out, fields[i].second);
    }
    return out;
}

// Removes the query, fragment, user name and password, which may hold private data, and keeps the
// rest of the address. One that does not parse gives the placeholder, so its raw text stays out of
// the result.
std::string HttpClient::LogAddress(const std::string& url) {
    CURLU* h = curl_url();
    std::string out = "(malformed address)";
    if (h && curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        curl_url_set(h, CURLUPART_QUERY, nullptr, 0);
        curl_url_set(h, CURLUPART_FRAGMENT, nullptr, 0);
        curl_url_set(h, CURLUPART_USER, nullptr, 0);
        curl_url_set(h, CURLUPART_PASSWORD, nullptr, 0);
        char* clean = nullptr;
        if (curl_url_get(h, CURLUPART_URL, &clean, 0) == CURLUE_OK) out = clean;
        curl_free(clean);
    }
    curl_url_cleanup(h);
    return out;
}
