#include "platform/DataFolder.h"

#include <openssl/evp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace {
// File names stay well below NAME_MAX (255) so the caller's extension and a temporary-file
// suffix still fit.
constexpr size_t kMaxNameBytes = 200;
constexpr size_t kHashHexChars = 64;
// A temporary file this old is no write in progress (a write takes milliseconds) but the
// remains of one a crash interrupted.
constexpr std::chrono::seconds kStaleTemporaryAge{60};

struct FolderState {
    std::mutex mutex;
    fs::path chosen;    // SetPath's folder, empty when unset
    fs::path resolved;  // the folder made on first use since the last change
    bool ready = false;
};
FolderState& state() {
    static FolderState s;
    return s;
}

std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path homeFolder() {
    if (std::string home = envOrEmpty("HOME"); !home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

fs::path defaultFolder() {
    if (std::string dir = envOrEmpty("BRICKVOLLEY_DATA_DIR"); !dir.empty()) return dir;
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (fs::path xdg = envOrEmpty("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "brickvolley";
    fs::path home = homeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / "brickvolley";
}

// mkdir -p with mode 0700 for every folder it creates; existing folders keep their mode.
// Returns 0 or the errno of the failure.
int makeFolders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

bool keptAsIs(unsigned char c, bool first) {
    if (c == '.') return !first;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
}  // namespace

fs::path DataFolder::Path() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.ready) return s.resolved;
    s.ready = true;
    s.resolved.clear();
    fs::path folder = s.chosen.empty() ? defaultFolder() : s.chosen;
    if (folder.empty()) {
        engine::Log::Error("DataFolder - no home folder and no BRICKVOLLEY_DATA_DIR; nothing will be saved");
        return {};
    }
    std::error_code ec;
    folder = fs::absolute(folder, ec).lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();  // "dir/" -> "dir"
    if (int error = ec ? ec.value() : makeFolders(folder); error != 0) {
        engine::Log::Error("DataFolder - cannot create the data folder {0}: {1}", folder.string(),
                           std::strerror(error));
        return {};
    }
    s.resolved = folder;
    AtomicFile::RemoveStaleTemporaries(folder, kStaleTemporaryAge);
    return s.resolved;
}

void DataFolder::SetPath(const fs::path& folder) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.chosen = folder;
    s.ready = false;
    s.resolved.clear();
}

std::string DataFolder::SafeFileName(std::string_view name) {
    if (name.empty()) return "%";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (keptAsIs(c, i == 0)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (out.size() <= kMaxNameBytes) return out;
    // '~' is always escaped above, so a hashed name can never equal an escaped one.
    size_t keep = kMaxNameBytes - 1 - kHashHexChars;
    // Do not cut an escape in half; it keeps the prefix readable.
    if (out[keep - 1] == '%')
        keep -= 1;
    else if (out[keep - 2] == '%')
        keep -= 2;
    out.resize(keep);
    out += '~';
    out += sha256Hex(name);
    return out;
}

fs::path DataFolder::FileFor(std::string_view name, std::string_view extension) {
    return Path() / (SafeFileName(name) + std::string(extension));
}
