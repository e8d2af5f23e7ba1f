/*
 * Builds the ordered list of content folders from which AssetStore reads its catalogues. Default
 * asks Executable for the running program's path and InstalledShare whether that path belongs to
 * an installed game.
 */
#include "engine/assets/AssetRoots.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

std::string AssetRoots::Executable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string AssetRoots::InstalledShare(const std::string& executable) {
    if (executable.empty()) return {};
    // For "/usr/bin/game", bin is "/usr/bin" and share becomes "/usr/share/brickvolley".
    fs::path bin = fs::path(executable).parent_path();
    if (bin.filename() != "bin") return {};
    fs::path share = bin.parent_path() / "share" / "brickvolley";
    std::error_code ec;
    return fs::is_regular_file(share / "assets" / "catalog.json", ec) ? share.string() : std::string();
}

std::vector<std::string> AssetRoots::Default() {
    std::vector<std::string> roots;
    // An unset or empty variable adds nothing; a set one goes ahead of the usual roots and does
    // not replace them.
    if (const char* env = std::getenv("BRICKVOLLEY_ASSETS"); env && *env) roots.emplace_back(env);
    if (std::string share = InstalledShare(Executable()); !share.empty()) {
        roots.push_back((fs::path(share) / "assets").string());
        roots.push_back((fs::path(share) / "generated").string());
        return roots;
    }
    roots.emplace_back(BV_SOURCE_ASSETS);
    roots.emplace_back(BV_GENERATED_ASSETS);
    return roots;
}

}  // namespace engine
