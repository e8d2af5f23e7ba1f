/*
 * Passes each log line to one of two routes. Write gives it to the calling thread's LogDeferral
 * when there is one and stops there; otherwise it copies the line to the registered captures and
 * then, if the settings allow, prints it to stderr. Settings and captures sit in one LogState
 * built on first use, while the deferral is found through a thread-local pointer. Both kinds of
 * collector sign on in their constructor and off in their destructor.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
struct LogState {
    LogLevel minimum = LogLevel::Info;
    bool muted = false;
    bool colour = false;
    std::vector<LogCapture*> captures;

    LogState() {
        colour = isatty(STDERR_FILENO) != 0;
        // Read once, when the state is first used. "info" or an unknown word matches no branch and
        // leaves the defaults in force.
        if (const char* env = std::getenv("BRICKVOLLEY_LOG")) {
            if (!std::strcmp(env, "debug"))
                minimum = LogLevel::Debug;
            else if (!std::strcmp(env, "warning"))
                minimum = LogLevel::Warning;
            else if (!std::strcmp(env, "error"))
                minimum = LogLevel::Error;
            else if (!std::strcmp(env, "quiet"))
                muted = true;
        }
    }
};
thread_local LogDeferral* t_deferral = nullptr;
LogState& state() {
    static LogState s;
    return s;
}
const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (t_deferral) {
        t_deferral->lines_.push_back({level, std::string(text)});
        return;
    }
    auto& s = state();
    // Captures are fed before the mute and level tests, so they also hold lines that stderr never
    // shows.
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    if (s.muted || level < s.minimum) return;
    const char* colour = "";
    const char* reset = "";
    if (s.colour) {
        reset = "\033[0m";
        colour = level == LogLevel::Error ? "\033[31m" : level == LogLevel::Warning ? "\033[33m" : "";
    }
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    std::fprintf(stderr, "%s%s: %.*s%s\n", colour, levelName(level), static_cast<int>(text.size()),
                 text.data(), reset);
}

void Log::WriteTagged(std::string_view tag, const std::string& text) {
    std::string line;
    // The bracket and separator add five characters, so the six reserved spare a second
    // allocation.
    line.reserve(tag.size() + text.size() + 6);
    line += '[';
    line += tag;
    line += "] : ";
    line += text;
    Write(LogLevel::Debug, line);
}

void Log::SetMinimumLevel(LogLevel level) {
    state().minimum = level;
}
LogLevel Log::MinimumLevel() {
    return state().minimum;
}
void Log::SetMuted(bool muted) {
    state().muted = muted;
}

LogDeferral::LogDeferral() {
    t_deferral = this;
}
LogDeferral::~LogDeferral() {
    t_deferral = nullptr;
}

LogCapture::LogCapture() {
    state().captures.push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = state().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
int LogCapture::Count(std::string_view needle) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

}  // namespace engine
