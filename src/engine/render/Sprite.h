#pragma once
// A region of a texture drawn as a quad. World size = rect size / pixelsPerUnit (100 by
// default); the pivot (0..1 from the bottom-left of the rect) sits at the transform's position.
// `border` (left, bottom, right, top, in pixels) marks the fixed edges for nine-slice drawing.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;  // pixels, x/y from the texture's top-left
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;
    std::array<float, 4> border{0, 0, 0, 0};

    /// Size in world units.
    Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    /// A sprite covering a whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.f,
                                               Vector2 pivot = {0.5f, 0.5f});
};

}  // namespace engine
