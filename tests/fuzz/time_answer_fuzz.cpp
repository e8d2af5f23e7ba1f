// The time server's answer as it arrives: header lines (which decide whether the answer came
// whole), then the body, which the clock reads as a Unix second.

#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/HttpClient.h"
#include "profile/TimeManager.h"

BV_FUZZ_TARGET(time_answer) {
    fuzz::QuietLog();
    HttpClient::AnswerFraming framing;
    std::string_view rest = input;
    // Header lines end with a line feed and come up to the blank line; the rest is the body.
    while (!rest.empty() && !framing.headersEnded) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        framing.HeaderLine(line);
        rest.remove_prefix(line.size());
    }
    const std::string body(rest);
    if (!framing.Problem(body.size()).empty()) return;
    FUZZ_CHECK(framing.headersEnded);
    FUZZ_CHECK(!framing.contentLength || body.size() >= *framing.contentLength);
    const int64_t seconds = TimeManager::ParseAnswer(body);
    FUZZ_CHECK(seconds <= 0 || !body.empty());
}
