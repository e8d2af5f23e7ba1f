#pragma once
// Files the generators write appear whole or not at all: written to a temporary name beside
// the target, then renamed into place. Parent folders are created.

#include <string>

namespace content {

class OutputFile {
  public:
    /// Creates the parent folders of `path` and returns the temporary path to write to first.
    static std::string Begin(const std::string& path);
    /// Moves the temporary file of `path` into place; false with a message on stderr.
    static bool Commit(const std::string& path);
    /// Writes `bytes` to `path` the same way.
    static bool Write(const std::string& path, const std::string& bytes);
};

}  // namespace content
