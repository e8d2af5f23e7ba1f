#include "engine/core/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Reads `path` into `out` (a string or a byte vector); the problem when it is Bad.
template <class Buffer>
FileText::Status readWhole(const std::filesystem::path& path, std::size_t maxBytes, Buffer& out,
                           std::string& problem) {
    using Status = FileText::Status;
    auto bad = [&](std::string why) {
        out.clear();
        problem = std::move(why);
        return Status::Bad;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return Status::Missing;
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
    // The buffer has the size the file has now: one read fills it. A file that says it is empty
    // may still have bytes (files of /proc), so it is read in steps to its end, within the cap.
    const bool sized = st.st_size > 0;
    std::size_t got = 0;
    out.resize(sized ? static_cast<std::size_t>(st.st_size) : 0);
    for (;;) {
        if (got == out.size()) {
            if (sized) break;  // what the file held when it was opened
            if (out.size() >= maxBytes) {
                char probe;
                ssize_t more = ::read(fd, &probe, 1);
                if (more < 0 && errno == EINTR) continue;
                if (more > 0) {
                    ::close(fd);
                    return bad(tooLarge);
                }
                break;
            }
            out.resize(std::min(maxBytes, out.size() + 16 * 1024));
        }
        ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return bad(std::string("it cannot be read: ") + std::strerror(error));
        }
        if (n == 0) break;  // shorter than it said (it shrank meanwhile)
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return Status::Ok;
}

}  // namespace

FileText::Result FileText::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    Result r;
    r.status = readWhole(path, maxBytes, r.text, r.problem);
    return r;
}

FileText::Bytes FileText::ReadBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    Bytes r;
    r.status = readWhole(path, maxBytes, r.data, r.problem);
    return r;
}

}  // namespace engine
