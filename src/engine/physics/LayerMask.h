#pragma once
// Physics layers by name. The engine names only its built-in slots (0 Default, 1 TransparentFX,
// 2 Ignore Raycast, 4 Water, 5 UI); a project names its own layers, and the pairs of layers that
// never collide, once at start-up with Register (before it creates the application, whose
// physics world starts from the registered collision rules). Other slots are unnamed. A mask
// has bit (1 << layer) set for every layer it takes.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class LayerMask {
  public:
    static constexpr int kLayerCount = 32;

    /// What a project declares about its layers.
    struct Table {
        /// (slot, name) for slots 0..31; a built-in slot may be renamed, others are added.
        std::vector<std::pair<int, std::string>> layers;
        /// Layer names whose objects never collide with each other (a name may pair with itself).
        std::vector<std::pair<std::string, std::string>> ignoredCollisions;
    };

    /// Replaces the project's layers and collision exceptions (the built-ins stay). Slots outside
    /// 0..31, empty names and pairs with unknown names are refused with a log line.
    static void Register(const Table& table);
    /// The registered collision exceptions as layer pairs; physics worlds start from them.
    static const std::vector<std::pair<int, int>>& IgnoredCollisions();

    /// The layer called `name` (exact, case-sensitive), or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The name of `layer`; empty for unnamed slots and numbers outside 0..31.
    static const std::string& LayerToName(int layer);
    /// Mask of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}    // NOLINT: a mask converts like the int it is
    constexpr operator int() const { return value; }  // NOLINT
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value >> layer) & 1;
    }

    int value = 0;
};

}  // namespace engine
