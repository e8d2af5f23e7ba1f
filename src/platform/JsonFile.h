#pragma once
// The JSON object files of the platform services (prefs.json, secure.dat, settings.json): one
// object per file, read whole and written whole through AtomicFile. A file that is not a regular
// file, is too large, is not JSON, holds a number beyond double range or nests too deep
// (engine::JsonText) is Bad; the fault is reported by kind and byte offset only, never with the
// file's text, because these files may hold secrets.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

class JsonFile {
  public:
    enum class Status { Missing, Ok, Bad };
    struct Loaded {
        Status status = Status::Missing;
        nlohmann::json object = nlohmann::json::object();  // empty unless Ok
        std::string problem;                               // why it is Bad, fit for a log line
    };
    /// Cap of a platform service's file: far above anything the game writes (a few KiB).
    static constexpr size_t kMaxBytes = 1u << 20;

    /// Reads `path`. Missing is not an error; an unreadable file (see above), text that is not
    /// JSON, or JSON that is not an object is Bad. Logs nothing: the caller knows what Bad means.
    static Loaded Load(const std::filesystem::path& path, size_t maxBytes = kMaxBytes);
    /// Writes `object` atomically (see AtomicFile::Write). Invalid UTF-8 in strings becomes U+FFFD
    /// rather than failing the save.
    static bool Save(const std::filesystem::path& path, const nlohmann::json& object,
                     std::optional<mode_t> mode = std::nullopt);
    /// Save() for a file that Load() may have found Bad (`badOnDisk`): the bad file is first moved
    /// aside (AtomicFile::MoveAside, logged) and the flag cleared, so it is never silently lost.
    static bool SaveOver(const std::filesystem::path& path, const nlohmann::json& object, bool& badOnDisk,
                         std::optional<mode_t> mode = std::nullopt);
    /// The value as an int when it is a JSON integer within the int range.
    static std::optional<int> IntOf(const nlohmann::json& value);
};
