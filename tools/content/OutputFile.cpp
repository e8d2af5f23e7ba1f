/*
 * Puts a file in place in two steps: Begin names the temporary to fill, and Commit, called with
 * the same target path, renames it once it is closed.
 */
#include "OutputFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace content {

namespace fs = std::filesystem;

std::string OutputFile::Begin(const std::string& path) {
    std::error_code ec;
    // An error here is left to surface when the temporary is opened.
    fs::create_directories(fs::path(path).parent_path(), ec);
    return path + ".tmp";
}

bool OutputFile::Commit(const std::string& path) {
    std::error_code ec;
    fs::rename(path + ".tmp", path, ec);
    if (ec)
        std::fprintf(stderr, "content: cannot move %s into place: %s\n", path.c_str(), ec.message().c_str());
    return !ec;
}

bool OutputFile::Write(const std::string& path, const std::string& bytes) {
    std::string tmp = Begin(path);
    {
        // The inner block closes the stream before Commit renames the file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "content: cannot write %s\n", tmp.c_str());
            return false;
        }
    }
    return Commit(path);
}

}  // namespace content
