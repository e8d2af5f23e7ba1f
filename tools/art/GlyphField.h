#pragma once
// Text from a TrueType font as a signed distance field, so digits can be drawn at any size
// with a bold fill and a clean outline. The font is rasterised large by SDL_ttf (no display
// needed) and the distances are computed exactly from that raster.

#include <string>
#include <vector>

#include "Sdf.h"

namespace content {

class GlyphField {
  public:
    /// Rasterises `text` with the font at `pixelSize`; an empty field (and a message on stderr)
    /// when the font cannot be opened. TTF_Init must have been called.
    static GlyphField Render(const std::string& fontPath, const std::string& text, int pixelSize);

    bool empty() const { return width_ == 0; }
    /// Signed distance in raster pixels at a raster position (bilinear; far outside the raster
    /// the distance keeps growing).
    float Distance(Vec2 p) const;
    /// The inked box of the raster: left, top, right, bottom.
    float left() const { return left_; }
    float top() const { return top_; }
    float right() const { return right_; }
    float bottom() const { return bottom_; }
    float inkWidth() const { return right_ - left_; }
    float inkHeight() const { return bottom_ - top_; }

    /// Distance in target pixels for a glyph whose inked box is centred on `centre` with an ink
    /// height of `height` target pixels.
    float DistanceAt(Vec2 p, Vec2 centre, float height) const;

  private:
    int width_ = 0, height_ = 0;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<float> d_;
};

}  // namespace content
