#pragma once
// Whole-file reads of files the program did not write itself in this run (data files, assets),
// bounded so that a bad file cannot hang or exhaust the game: only regular files are read (a
// FIFO would block forever, a link to /dev/zero never ends), and a file larger than the caller's
// cap for its kind is refused without reading it.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

class FileText {
  public:
    enum class Status { Ok, Missing, Bad };
    struct Result {
        Status status = Status::Missing;
        std::string text;     // the whole file when Ok, else empty
        std::string problem;  // why it is Bad, fit for a log line (never the file's text)
        bool ok() const { return status == Status::Ok; }
    };

    /// Reads `path` whole. Missing when nothing is there; Bad when it is not a regular file, holds
    /// more than `maxBytes` bytes, or cannot be opened or read. Logs nothing: the caller knows what
    /// a bad file means for it.
    static Result Read(const std::filesystem::path& path, std::size_t maxBytes);
};

}  // namespace engine
