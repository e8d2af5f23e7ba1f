#pragma once
// Whole-file reads of files the program did not write itself in this run (data files, assets),
// bounded so that a bad file cannot hang or exhaust the game: only regular files are read (a
// FIFO would block forever, a link to /dev/zero never ends), and a file larger than the caller's
// cap for its kind is refused without reading it. A file is read with one read into a buffer of
// its size (files that report no size, like those of /proc, are read to their end).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

    struct Bytes {
        Status status = Status::Missing;
        std::vector<uint8_t> data;  // the whole file when Ok, else empty
        std::string problem;
        bool ok() const { return status == Status::Ok; }
    };
    /// The same as raw bytes (binary content: sounds, pictures).
    static Bytes ReadBytes(const std::filesystem::path& path, std::size_t maxBytes);
};

}  // namespace engine
