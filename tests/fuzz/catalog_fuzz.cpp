// An asset catalogue: entries of every shape, read into the store's index.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

BV_FUZZ_TARGET(catalog) {
    fuzz::QuietLog();
    const std::filesystem::path root = fuzz::FreshDataFolder() / "assets";
    std::filesystem::create_directories(root / "maps");
    fuzz::WriteFile(root / "maps" / "1_N.txt", "a map");
    fuzz::WriteFile(root / "catalog.json", input);
    engine::AssetStore& store = fuzz::App().assets();
    const std::vector<std::string> roots = store.roots();
    store.SetRoots({root.string()});
    for (const engine::CatalogEntry& e : store.entries()) {
        FUZZ_CHECK(!e.address.empty());
        // Loading reads only files of this folder (an entry may name any path).
        if (e.path.starts_with(root.string() + "/") && e.path.find("..") == std::string::npos)
            store.LoadText(e.address);
    }
    store.SetRoots(roots);
    fuzz::LeaveDataFolder();
}
