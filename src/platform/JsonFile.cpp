#include "platform/JsonFile.h"

#include <climits>
#include <cstdint>
#include <system_error>

#include "engine/core/Log.h"
#include "platform/AtomicFile.h"

JsonFile::Loaded JsonFile::Load(const std::filesystem::path& path) {
    Loaded result;
    std::optional<std::string> text = AtomicFile::Read(path);
    if (!text) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) && !ec) return result;
        result.status = Status::Bad;
        result.problem = "the file cannot be read";
        return result;
    }
    try {
        nlohmann::json parsed = nlohmann::json::parse(*text);
        if (!parsed.is_object()) {
            result.status = Status::Bad;
            result.problem = "the file does not hold a JSON object";
            return result;
        }
        result.status = Status::Ok;
        result.object = std::move(parsed);
    } catch (const nlohmann::json::parse_error& e) {
        // e.what() quotes the text near the fault, which may be a secret: report the offset only.
        result.status = Status::Bad;
        result.problem = "not valid JSON at byte " + std::to_string(e.byte);
    }
    return result;
}

bool JsonFile::Save(const std::filesystem::path& path, const nlohmann::json& object,
                    std::optional<mode_t> mode) {
    return AtomicFile::Write(
        path, object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", mode);
}

bool JsonFile::SaveOver(const std::filesystem::path& path, const nlohmann::json& object, bool& badOnDisk,
                        std::optional<mode_t> mode) {
    if (badOnDisk) {
        std::optional<std::filesystem::path> kept = AtomicFile::MoveAside(path);
        if (!kept) return false;
        badOnDisk = false;
        if (!kept->empty())
            engine::Log::Info("JsonFile - the unreadable {0} was kept as {1}", path.filename().string(),
                              kept->filename().string());
    }
    return Save(path, object, mode);
}

std::optional<int> JsonFile::IntOf(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return std::nullopt;
    } else if (!value.is_number_integer()) {
        return std::nullopt;
    } else if (const auto n = value.get<int64_t>(); n < INT_MIN || n > INT_MAX) {
        return std::nullopt;
    }
    return value.get<int>();
}
