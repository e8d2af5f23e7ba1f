/*
 * Creates a uniquely named directory under the system's temporary path, resolves relative names
 * inside it for reading and writing, and deletes the whole tree with the object. Copying is
 * disabled because two owners would both remove the same folder.
 */
#pragma once
// A fresh temporary folder per test, removed afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bvtest-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path_ = made ? made : tmpl;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& rel) const { return (std::filesystem::path(path_) / rel).string(); }
    void Write(const std::string& rel, const std::string& content) const {
        std::filesystem::path p = std::filesystem::path(path_) / rel;
        // Missing parents are created, so "maps/3_N.txt" can be written into an empty folder.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string Read(const std::string& rel) const {
        std::ifstream in(file(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::string path_;
};
