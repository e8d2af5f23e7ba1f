#pragma once
// Physics layers by name. The table is fixed for the whole game (slot: name):
//    0 Default        1 TransparentFX   2 Ignore Raycast   4 Water   5 UI
//    8 Block          9 Trigger_Block  10 Object          11 Defult (a layer of its own, not Default)
//   12 Wall          13 Ball
// Other slots are unnamed. A mask has bit (1 << layer) set for every layer it takes.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
  public:
    static constexpr int kLayerCount = 32;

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
