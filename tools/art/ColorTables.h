#pragma once
// The colour tables the game reads as JSON data assets: ball colours by power (ten steps,
// getting hotter) and the line and hit colours of block effects by picture index.

#include <array>
#include <string>

#include "Rgba.h"

namespace content {

class ColorTables {
  public:
    /// Ball `id`'s colour for power 1..10 (index 0..9).
    static std::array<Rgba, 10> Ball(int id);
    /// Effect colours of block picture `index` (0..7): its line, and its two hit bursts.
    struct BlockColours {
        Rgba line, hit01, hit02;
    };
    static BlockColours Block(int index);
};

}  // namespace content
