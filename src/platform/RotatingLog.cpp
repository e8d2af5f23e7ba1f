/*
 * Each append stands alone: AppendLine checks the size, renames if needed, opens, writes and
 * closes, so nothing is held between calls and the file may be moved or deleted in between.
 */
#include "platform/RotatingLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

// The new line's own length is not counted: with a cap of 100, a 99-byte file still takes a
// 500-byte line, and the next call rotates it. If the rename fails, the line still goes to the
// oversized file.
bool RotatingLog::AppendLine(const std::filesystem::path& path, std::string_view line, size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<size_t>(st.st_size) >= maxBytes) {
        std::filesystem::path older = path;
        older += ".1";
        if (std::rename(path.c_str(), older.c_str()) != 0)
            engine::Log::Error("RotatingLog - {0} cannot be rotated: {1}", path.filename().string(),
                               std::strerror(errno));
    }
    // O_APPEND keeps each line whole even with another writer; O_NONBLOCK never waits on a FIFO.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        engine::Log::Error("RotatingLog - {0} cannot be opened: {1}", path.filename().string(),
                           std::strerror(errno));
        return false;
    }
    std::string out(line);
    out += '\n';
    std::string_view rest = out;
    bool ok = true;
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        // An interrupted write is retried; a short one continues with the bytes left.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        rest.remove_prefix(static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) engine::Log::Error("RotatingLog - writing {0} failed", path.filename().string());
    return ok;
}
