#pragma once
// Whole-file reads and writes that never leave half a file: a write goes to a temporary file in
// the same folder, is flushed to the disk, and only then renamed over the target. A crash at any
// point leaves either the old file or the new one. Temporary files are named ".<name>.tmp-*" and
// are removed when a write fails.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class AtomicFile {
  public:
    /// Replaces (or creates) `path` with `contents`. `mode` (e.g. 0600) is applied exactly; without
    /// it the file gets 0644 less the umask. Returns false after one log line when anything fails;
    /// the old file is then untouched.
    static bool Write(const std::filesystem::path& path, std::string_view contents,
                      std::optional<mode_t> mode = std::nullopt);
    /// Like Write, but only when `path` does not exist yet (O_EXCL semantics: of two racing
    /// creators exactly one wins, and the file appears complete). Returns false when the file
    /// already existed (silently) or the write failed (logged).
    static bool CreateNew(const std::filesystem::path& path, std::string_view contents, mode_t mode);
    /// The whole file, or nullopt when it is missing (silently) or cannot be read (logged).
    static std::optional<std::string> Read(const std::filesystem::path& path);
    /// Renames `path` to the first free "<path>.corrupt", "<path>.corrupt.1", ... so a damaged file
    /// is kept for inspection before a good one replaces it. Returns the new name (an empty path when
    /// there was no file), or nullopt after a log line.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    /// The step at which the next Write or CreateNew fails as if the disk had refused it. For tests.
    enum class Fault { None, Write, Sync, Rename };
    static void FailNextWriteForTests(Fault fault);
};
