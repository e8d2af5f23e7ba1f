#include "engine/core/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FileText::Result FileText::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    Result r;
    auto bad = [&r](std::string why) {
        r.status = Status::Bad;
        r.text.clear();
        r.problem = std::move(why);
        return r;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        return bad(std::string("it cannot be opened: ") + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return bad(std::string("it cannot be examined: ") + std::strerror(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return bad("it is not a regular file");
    }
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return bad(tooLarge);
    }
    r.text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return bad(std::string("it cannot be read: ") + std::strerror(error));
        }
        if (n == 0) break;
        // The size was checked above, but the file may grow while it is read.
        if (r.text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return bad(tooLarge);
        }
        r.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.status = Status::Ok;
    return r;
}

}  // namespace engine
