/*
 * Keeps one table for the whole program: 32 layer names and the index pairs that must not collide.
 * Register rebuilds it from the built-in names, and the lookups scan it from slot 0 upwards, so
 * the lowest slot wins when two share a name.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {
using Names = std::array<std::string, LayerMask::kLayerCount>;

Names builtIns() {
    Names n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

struct Registry {
    Names names = builtIns();
    std::vector<std::pair<int, int>> ignored;
};
Registry& registry() {
    // Built on first use, so lookups made before Register already see the built-in names.
    static Registry r;
    return r;
}
}  // namespace

void LayerMask::Register(const Table& table) {
    Registry& r = registry();
    r.names = builtIns();
    r.ignored.clear();
    for (const auto& [slot, name] : table.layers) {
        if (slot < 0 || slot >= kLayerCount || name.empty()) {
            Log::Error("LayerMask - layer {0} '{1}' refused: slots are 0..31 and need a name", slot, name);
            continue;
        }
        r.names[static_cast<size_t>(slot)] = name;
    }
    // Pairs are resolved only after the names are stored, because NameToLayer reads this same
    // registry and a pair may use a layer declared in this table.
    for (const auto& [a, b] : table.ignoredCollisions) {
        int la = NameToLayer(a), lb = NameToLayer(b);
        if (la < 0 || lb < 0) {
            Log::Error("LayerMask - collision exception {0}/{1} names an unknown layer", a, b);
            continue;
        }
        r.ignored.emplace_back(la, lb);
    }
}

const std::vector<std::pair<int, int>>& LayerMask::IgnoredCollisions() {
    return registry().ignored;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    const auto& names = registry().names;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return registry().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Unsigned, so that layer 31 can be shifted into the top bit. "Default" and "UI" give 1 | 32 =
    // 33.
    unsigned mask = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

}  // namespace engine
