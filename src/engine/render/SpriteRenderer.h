#pragma once
// Draws a sprite at its transform. Simple draws the sprite at its own size (rect / pixels per
// unit) around its pivot. Sliced stretches it to `size` (world units) keeping the border pixels
// of the sprite at their size (nine-slice); Tiled fills `size` by repeating the part inside the
// borders at its own size from the bottom-left, cutting the last row and column, with the
// borders drawn as in Sliced. Flips mirror the drawing through the pivot.
//
// `textureOffset` scrolls the picture inside a Simple sprite (a repeating texture): the drawn
// area stays put and shows the sprite shifted by that share of its width and height, the part
// pushed out at one side coming back in at the other. 0.25 in x starts the drawing a quarter into
// the sprite. It costs one more quad per scrolled axis.

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/AlphaTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer, public AlphaTarget {
  public:
    std::shared_ptr<Sprite> sprite;
    /// Multiplies the sprite's texels; alpha 0..1.
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    /// World size drawn by Sliced and Tiled (Simple ignores it).
    Vector2 size{1.f, 1.f};
    /// Simple only: the picture's shift in sprite widths and heights (any value; wrapped).
    Vector2 textureOffset{0.f, 0.f};

    /// Size drawn in world units before the transform: the sprite's own in Simple, else `size`.
    Vector2 drawSize() const;
    Rect bounds() const override;
    void Draw(RenderContext& context, const Camera* camera) override;

    float animatedAlpha() const override { return color.a; }
    void SetAnimatedAlpha(float alpha) override { color.a = alpha; }

    /// Tiles drawn per renderer at most; beyond it Tiled stretches the last tile.
    static constexpr int kMaxTiles = 4096;
};

}  // namespace engine
