#pragma once
// The digit pictures of block hit points and floating texts: bold white digits with a thin
// dark outline, "0".."9" and "10" (the plus sign), each 14 x 20 hundredths of a unit.

#include <string>

#include "Canvas.h"
#include "GlyphField.h"

namespace content {

class DigitArt {
  public:
    static constexpr int kWidth = 28, kHeight = 40;
    static constexpr float kPpu = 200.f;

    /// Renders the glyph rasters from the font; false when the font is unusable.
    bool Load(const std::string& fontPath);
    /// The picture of digit `value` (0..9) or of the plus sign (10).
    Canvas Digit(int value) const;
    /// A glyph of the loaded set drawn into `c`, ink centred on `centre`, `height` pixels of ink.
    void Draw(Canvas& c, int value, Vec2 centre, float height, const Rgba& fill, const Rgba& outline,
              float outlineWidth) const;

  private:
    GlyphField glyphs_[11];
};

}  // namespace content
