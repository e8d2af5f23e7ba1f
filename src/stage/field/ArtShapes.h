#pragma once
// The pictures of Line stages: each an outline in fine-grid cells (0.39 units; x right, y up
// from the picture's anchor, which is its lower-left cell's centre), its colours and its name.
// Header-only and free of the engine, so the art generator draws the outlines the colliders use.

#include <array>
#include <string_view>
#include <vector>

namespace art {

struct Picture {
    std::string_view name;
    const char* face;  // colours of the fill and its rim ("#RRGGBB")
    const char* rim;
    std::vector<std::array<float, 2>> outline;  // closed; in cells from the anchor
};

inline const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> list = {
        {"Heart",
         "#FF6F91",
         "#B83A5E",
         {{-0.5f, 2.5f},
          {0.5f, 3.6f},
          {1.8f, 3.6f},
          {2.5f, 2.8f},
          {3.2f, 3.6f},
          {4.5f, 3.6f},
          {5.5f, 2.5f},
          {5.5f, 1.5f},
          {2.5f, -1.5f},
          {-0.5f, 1.5f}}},
        {"Star",
         "#FFD45A",
         "#C98A12",
         {{2.5f, 4.5f},
          {3.4f, 2.3f},
          {5.5f, 2.1f},
          {3.9f, 0.6f},
          {4.4f, -1.5f},
          {2.5f, -0.4f},
          {0.6f, -1.5f},
          {1.1f, 0.6f},
          {-0.5f, 2.1f},
          {1.6f, 2.3f}}},
        {"Fish",
         "#4FC3F7",
         "#1D6FA3",
         {{-0.5f, 1.0f},
          {1.0f, 2.6f},
          {3.2f, 2.6f},
          {4.6f, 1.2f},
          {5.6f, 2.4f},
          {5.6f, -0.4f},
          {4.6f, 0.8f},
          {3.2f, -0.6f},
          {1.0f, -0.6f}}},
        {"House",
         "#9CCC65",
         "#4E7D24",
         {{-0.5f, -0.5f},
          {4.5f, -0.5f},
          {4.5f, 2.5f},
          {5.2f, 2.5f},
          {2.0f, 5.0f},
          {-1.2f, 2.5f},
          {-0.5f, 2.5f}}},
    };
    return list;
}

/// The picture called `name`, or null.
inline const Picture* Find(std::string_view name) {
    for (const Picture& p : Pictures())
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace art
