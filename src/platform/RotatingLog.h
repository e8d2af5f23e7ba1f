#pragma once
// An append-only log file of bounded size (analytics events): lines are appended; once the file
// would pass its cap it is renamed to "<name>.1" (replacing the older generation) and a new file
// is started, so the two together never hold much more than twice the cap.

#include <cstddef>
#include <filesystem>
#include <string_view>

class RotatingLog {
  public:
    /// Appends `line` and a line feed to `path`, rotating first when the file already holds
    /// `maxBytes` or more. Returns false after one log line when the file cannot be written.
    static bool AppendLine(const std::filesystem::path& path, std::string_view line, size_t maxBytes);
};
