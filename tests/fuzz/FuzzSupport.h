#pragma once
// What several fuzz targets share: a private data folder that the storage services read from
// and write to, emptied before each input, and a headless application for the targets that need
// the engine's systems (the asset store, the HTTP client).

#include <filesystem>
#include <string_view>

namespace engine {
class Application;
}

namespace fuzz {
/// A data folder of this process's own, emptied, with DataFolder pointing at it and the stores
/// (preferences, protected storage, settings) forgetting what they had read.
std::filesystem::path FreshDataFolder();
/// Writes `bytes` to `file` as they are (no atomic replace: this is the input under test).
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
/// Points DataFolder back at its default and makes the stores forget again.
void LeaveDataFolder();
/// One headless application for the whole process.
engine::Application& App();
}  // namespace fuzz
