/*
 * Turns a JSON object file into a checked in-memory value and back. Load passes the text through
 * size, syntax and top-level type checks and returns a status instead of logging; SaveOver clears
 * a bad file out of the way and then relies on Save for the write.
 */
#include "platform/JsonFile.h"

#include <climits>
#include <cstdint>

#include "engine/core/FileText.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "platform/AtomicFile.h"

JsonFile::Loaded JsonFile::Load(const std::filesystem::path& path, size_t maxBytes) {
    Loaded result;
    engine::FileText::Result file = engine::FileText::Read(path, maxBytes);
    if (file.status == engine::FileText::Status::Missing) return result;
    // From here each early return reports Bad; the status becomes Ok only once all checks have
    // passed.
    result.status = Status::Bad;
    if (!file.ok()) {
        result.problem = file.problem;
        return result;
    }
    nlohmann::json parsed;
    if (!engine::JsonText::Parse(file.text, parsed, &result.problem)) return result;
    if (!parsed.is_object()) {
        result.problem = "the file does not hold a JSON object";
        return result;
    }
    result.status = Status::Ok;
    result.object = std::move(parsed);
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
        // The read already logged the file as unreadable and kept; a failed move is logged there.
        if (!AtomicFile::MoveAside(path)) return false;
        badOnDisk = false;
    }
    return Save(path, object, mode);
}

std::optional<int> JsonFile::IntOf(const nlohmann::json& value) {
    // Unsigned values are tested first because is_number_integer is true for them too, and one
    // above the int64_t range would wrap in the signed branch. 3000000000 exceeds 2147483647 and
    // gives nullopt.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return std::nullopt;
    } else if (!value.is_number_integer()) {
        return std::nullopt;
    } else if (const auto n = value.get<int64_t>(); n < INT_MIN || n > INT_MAX) {
        return std::nullopt;
    }
    return value.get<int>();
}
