#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProtectedStorage.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {
void forgetStores() {
    PlayerPrefs::Reload();
    ProtectedStorage::Reload();
    Settings::Reload();
}

// Never destroyed, so the exit hook that removes it can still read it.
const fs::path& ownFolder() {
    static const fs::path* folder = [] {
        // Memory-backed when the system has it: every save flushes, and a disk would make each
        // input cost milliseconds.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* f = new fs::path(base / ("bvfuzz-" + std::to_string(::getpid())));
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(ownFolder(), ec);
        });
        return f;
    }();
    return *folder;
}
}  // namespace

void QuietLog() {
#ifdef BV_FUZZ_MAIN
    static const bool muted = (engine::Log::SetMuted(true), true);
    (void)muted;
#endif
}

fs::path FreshDataFolder() {
    const fs::path& folder = ownFolder();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    DataFolder::SetPath(folder);
    forgetStores();
    return folder;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void LeaveDataFolder() {
    forgetStores();
    DataFolder::SetPath({});
}

engine::Application& App() {
    // The running application, when a test made one; otherwise this process's own.
    if (engine::Application* current = engine::Application::Current()) return *current;
    static std::unique_ptr<engine::Application> app =
        std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
    return *app;
}

}  // namespace fuzz
