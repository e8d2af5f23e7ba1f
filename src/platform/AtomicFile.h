#pragma once
// Whole-file reads and writes that never leave half a file: a write goes to a temporary file in
// the same folder, is flushed to the disk, and only then renamed over the target. A crash at any
// point leaves either the old file or the new one. Temporary files are named ".<name>.tmp-" plus
// eight hex digits and are removed when a write fails; those a crash left behind are removed when
// the data folder is opened (RemoveStaleTemporaries).

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AtomicFile {
  public:
    /// Default cap of Read: far above any file the game writes itself (a few KiB each).
    static constexpr size_t kMaxBytes = 1u << 20;

    /// Replaces (or creates) `path` with `contents`. `mode` (e.g. 0600) is applied exactly; without
    /// it the file gets 0644 less the umask. Returns false after one log line when anything fails;
    /// the old file is then untouched.
    static bool Write(const std::filesystem::path& path, std::string_view contents,
                      std::optional<mode_t> mode = std::nullopt);
    /// Like Write, but only when `path` does not exist yet (O_EXCL semantics: of two racing
    /// creators exactly one wins, and the file appears complete). Returns false when the file
    /// already existed (silently) or the write failed (logged).
    static bool CreateNew(const std::filesystem::path& path, std::string_view contents, mode_t mode);
    /// The whole file, or nullopt when it is missing (silently) or cannot be read (logged): not a
    /// regular file (a FIFO, a device), larger than `maxBytes` (each caller caps its own kind of
    /// file), or a read error.
    static std::optional<std::string> Read(const std::filesystem::path& path, size_t maxBytes = kMaxBytes);
    /// Renames `path` to the first free "<path>.corrupt", "<path>.corrupt.1", ... so a damaged file
    /// is kept for inspection before a good one replaces it. Returns the new name (an empty path when
    /// there was no file), or nullopt after a log line.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    /// Deletes the temporary files of our own naming in `folder` that are older than `minAge`: what
    /// writes interrupted by a crash left behind. Younger ones may belong to a write in progress in
    /// another process. Returns how many were removed (each logged).
    static int RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds minAge);
    /// Whether `name` is one of our temporary file names (".<target>.tmp-" and eight hex digits).
    static bool IsTemporaryName(std::string_view name);

    /// Records each durable step of the writes from now on, in order: "flush <file name>" once a
    /// file's data reached the disk, "publish <temporary name> as <name>" for the rename (or link),
    /// and "flush folder <folder name>" once the rename is durable. For tests that check a write is
    /// flushed before it is published; null stops recording. Main thread only.
    static void RecordStepsForTests(std::vector<std::string>* steps);

    /// The step at which the next Write or CreateNew fails as if the disk had refused it. For tests.
    enum class Fault { None, Write, Sync, Rename };
    static void FailNextWriteForTests(Fault fault);
};
