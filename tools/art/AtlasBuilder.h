#pragma once
// Packs named pictures into one sprite atlas: an image plus the JSON description the engine's
// SpriteAtlas reads (rects from the top-left, optional pivot and nine-slice border).

#include <array>
#include <string>
#include <vector>

#include "Canvas.h"

namespace content {

class AtlasBuilder {
  public:
    AtlasBuilder(std::string name, float ppu) : name_(std::move(name)), ppu_(ppu) {}

    /// Adds a picture; `border` (left, bottom, right, top pixels) makes it a nine-slice sprite.
    void Add(const std::string& name, Canvas picture, std::array<float, 4> border = {0, 0, 0, 0},
             Vec2 pivot = {0.5f, 0.5f});
    /// Packs and writes `<folder>/<name>.png` and `<folder>/<name>.json`; false on failure.
    bool Write(const std::string& folder);

    const std::string& name() const { return name_; }
    float ppu() const { return ppu_; }
    /// The pictures in the order they were added (for the contact sheet).
    struct Entry {
        std::string name;
        Canvas picture;
        std::array<float, 4> border;
        Vec2 pivot;
        int x = 0, y = 0;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    /// The packed image (after Write).
    const Canvas& image() const { return image_; }

  private:
    std::string name_;
    float ppu_;
    std::vector<Entry> entries_;
    Canvas image_;
};

}  // namespace content
