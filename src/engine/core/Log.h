#pragma once
// The engine's log. Plain lines go to stderr (and to any capture a test installs); tagged
// diagnostics ("[Ball Manager] : ...") are for development and write nothing in the shipping
// build. Secrets never go through here.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Format.h"

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Write(LogLevel level, std::string_view text);

    template <class... A>
    static void Debug(std::string_view pattern, const A&... a) {
        Write(LogLevel::Debug, Format(pattern, a...));
    }
    template <class... A>
    static void Info(std::string_view pattern, const A&... a) {
        Write(LogLevel::Info, Format(pattern, a...));
    }
    template <class... A>
    static void Warning(std::string_view pattern, const A&... a) {
        Write(LogLevel::Warning, Format(pattern, a...));
    }
    template <class... A>
    static void Error(std::string_view pattern, const A&... a) {
        Write(LogLevel::Error, Format(pattern, a...));
    }

    /// "[tag] : text" in development builds; nothing at all in the shipping build.
    template <class... A>
    static void Tagged([[maybe_unused]] std::string_view tag, [[maybe_unused]] std::string_view pattern,
                       [[maybe_unused]] const A&... a) {
#ifndef BV_RELEASE
        WriteTagged(tag, Format(pattern, a...));
#endif
    }
    static constexpr bool TaggedEnabled() {
#ifdef BV_RELEASE
        return false;
#else
        return true;
#endif
    }

    /// Lines below this level are dropped (default Info; BRICKVOLLEY_LOG=debug|info|warning|error).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    /// Silences stderr (captures still see every line). Used by benchmarks and quiet tests.
    static void SetMuted(bool muted);

  private:
    static void WriteTagged(std::string_view tag, const std::string& text);
    friend class LogCapture;
};

/// While one lives on a thread, the lines that thread writes are kept in it instead of being
/// written (a background job's lines, replayed on the main thread with Log::Write when its result
/// is taken). One per thread at a time.
class LogDeferral {
  public:
    LogDeferral();
    ~LogDeferral();
    LogDeferral(const LogDeferral&) = delete;
    LogDeferral& operator=(const LogDeferral&) = delete;
    /// The lines kept so far; the deferral keeps collecting.
    std::vector<LogLine> Take() { return std::move(lines_); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
};

/// Collects every line written while it lives (nesting allowed). For tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    /// Number of lines containing `needle`.
    int Count(std::string_view needle) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    void Clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace engine
