/*
 * Publishes files whole: the contents go to a temporary file in the target's own folder, are
 * flushed, and then take the target's name in one step, so a reader finds the old file or the
 * complete new one. Write replaces the target with rename, while CreateNew uses link to refuse an
 * existing one; both then sync the folder. MoveAside keeps a file under a backup name, and
 * RemoveStaleTemporaries clears leftovers recognised by their name pattern.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
constexpr mode_t kDefaultMode = 0644;
constexpr int kTempAttempts = 16;
constexpr int kMaxBackups = 100;
constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kSuffixDigits = 8;

std::vector<std::string>* recordedSteps = nullptr;

void record(const std::string& step) {
    if (recordedSteps) recordedSteps->push_back(step);
}

std::atomic<AtomicFile::Fault> injectedFault{AtomicFile::Fault::None};

// True once, at the step a test asked to fail.
bool faultAt(AtomicFile::Fault step) {
    AtomicFile::Fault expected = step;
    // The exchange clears the fault when it matches, so one request fails one step; a different
    // step leaves it waiting. errno is set because the callers log it as they would a real
    // failure.
    if (!injectedFault.compare_exchange_strong(expected, AtomicFile::Fault::None)) return false;
    errno = EIO;
    return true;
}

void logFailure(const char* what, const fs::path& path, int error) {
    engine::Log::Error("AtomicFile - {0} {1} failed: {2}", what, path.string(), std::strerror(error));
}

// Writes the lowest hex digit first, so 0x1234abcd gives dcba4321. A clash with an existing name
// is harmless, since the caller then asks for another suffix.
std::string randomSuffix() {
    static std::atomic<unsigned> counter{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned n = counter.fetch_add(0x9E3779B9u) ^ static_cast<unsigned>(::getpid());
    std::string s;
    for (size_t i = 0; i < kSuffixDigits; ++i, n >>= 4) s += kHex[n & 15];
    return s;
}

// write may accept only part of the data: after 4 of 10 bytes the loop goes on with the other 6. A
// return of 0 sets no errno, so EIO is supplied for the log.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes the rename itself durable. Some file systems cannot sync a folder; that is not an error.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) == 0) record("flush folder " + folder.filename().string());
    ::close(fd);
}

// Writes `contents` to a fresh temporary file beside `target` and flushes it. Returns its path,
// or an empty path after logging (nothing is left behind then).
fs::path writeTemporary(const fs::path& target, std::string_view contents, std::optional<mode_t> mode) {
    const fs::path folder = target.parent_path();
    const std::string prefix = "." + target.filename().string() + std::string(kTempMarker);
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
        temp = folder / (prefix + randomSuffix());
        // O_EXCL makes open fail on a name already taken, so another writer's file is not touched.
        // Only that failure is tried again.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(kDefaultMode));
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        logFailure("creating a temporary file for", target, errno);
        return {};
    }
    const char* step = nullptr;
    int error = 0;
    // The umask can remove bits from the mode given to open, so fchmod sets a requested mode
    // exactly, before any contents are written. The chain stops at the first step that fails.
    if (mode && ::fchmod(fd, *mode) != 0)
        step = "setting the mode of";
    else if (faultAt(AtomicFile::Fault::Write) || !writeAll(fd, contents))
        step = "writing";
    else if (faultAt(AtomicFile::Fault::Sync) || ::fsync(fd) != 0)
        step = "flushing";
    else
        record("flush " + temp.filename().string());
    if (step) error = errno;
    if (::close(fd) != 0 && !step) {
        step = "closing";
        error = errno;
    }
    if (step) {
        logFailure(step, target, error);
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}
}  // namespace

bool AtomicFile::Write(const fs::path& path, std::string_view contents, std::optional<mode_t> mode) {
    const fs::path temp = writeTemporary(path, contents, mode);
    if (temp.empty()) return false;
    // Until the rename succeeds the old target is untouched, so a failure here loses only the new
    // contents.
    if (faultAt(Fault::Rename) || ::rename(temp.c_str(), path.c_str()) != 0) {
        logFailure("replacing", path, errno);
        ::unlink(temp.c_str());
        return false;
    }
    record("publish " + temp.filename().string() + " as " + path.filename().string());
    syncFolder(path.parent_path());
    return true;
}

bool AtomicFile::CreateNew(const fs::path& path, std::string_view contents, mode_t mode) {
    const fs::path temp = writeTemporary(path, contents, mode);
    if (temp.empty()) return false;
    // link() fails when the target exists, unlike rename(), and still publishes a complete file.
    const bool linked = !faultAt(Fault::Rename) && ::link(temp.c_str(), path.c_str()) == 0;
    // Kept because unlink may change errno. The temporary name goes in either case; after a
    // successful link the target name still holds the data.
    const int error = errno;
    ::unlink(temp.c_str());
    if (!linked) {
        // An existing target is an expected answer, so it returns false without an error in the
        // log.
        if (error != EEXIST) logFailure("creating", path, error);
        return false;
    }
    record("publish " + temp.filename().string() + " as " + path.filename().string());
    syncFolder(path.parent_path());
    return true;
}

std::optional<std::string> AtomicFile::Read(const fs::path& path, size_t maxBytes) {
    engine::FileText::Result file = engine::FileText::Read(path, maxBytes);
    if (file.status == engine::FileText::Status::Bad)
        engine::Log::Error("AtomicFile - reading {0} failed: {1}", path.string(), file.problem);
    if (!file.ok()) return std::nullopt;
    return std::move(file.text);
}

// Returns the backup's path, an empty path when there is nothing to move, or nullopt on failure.
// For save.json it tries save.json.corrupt, then save.json.corrupt.1 up to save.json.corrupt.99.
std::optional<fs::path> AtomicFile::MoveAside(const fs::path& path) {
    for (int i = 0; i < kMaxBackups; ++i) {
        fs::path backup = path;
        backup += i == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(i);
        // link() never replaces an earlier backup, even if one appears meanwhile.
        if (::link(path.c_str(), backup.c_str()) == 0) {
            ::unlink(path.c_str());
            syncFolder(path.parent_path());
            return backup;
        }
        if (errno == ENOENT) return fs::path();
        if (errno != EEXIST) {
            logFailure("keeping a copy of", path, errno);
            return std::nullopt;
        }
    }
    logFailure("keeping a copy of", path, EEXIST);
    return std::nullopt;
}

bool AtomicFile::IsTemporaryName(std::string_view name) {
    const size_t marker = name.rfind(kTempMarker);
    // In .save.json.tmp-0a1b2c3d the marker is at index 10. An index below 2 would leave no target
    // name after the leading dot. The last marker counts, since the target's own name may contain
    // one.
    if (name.size() < 2 || name.front() != '.' || marker == std::string_view::npos || marker < 2)
        return false;
    const std::string_view suffix = name.substr(marker + kTempMarker.size());
    if (suffix.size() != kSuffixDigits) return false;
    for (char c : suffix)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

int AtomicFile::RemoveStaleTemporaries(const fs::path& folder, std::chrono::seconds minAge) {
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code entryError;
        if (!IsTemporaryName(name) || !it->is_regular_file(entryError)) continue;
        const auto written = it->last_write_time(entryError);
        // A young file may belong to a write still in progress. With a minAge of 60 a file 59
        // seconds old stays and one of 60 goes.
        if (entryError || now - written < minAge) continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
            engine::Log::Info("AtomicFile - removed {0}, left by an interrupted write", name);
        }
    }
    return removed;
}

void AtomicFile::RecordStepsForTests(std::vector<std::string>* steps) {
    recordedSteps = steps;
}

// One fault can be pending at a time: a later call replaces it, and None cancels it.
void AtomicFile::FailNextWriteForTests(Fault fault) {
    injectedFault = fault;
}
