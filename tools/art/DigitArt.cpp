/*
 * Draws digits and the plus sign from distance fields that Load renders once per glyph. Load must
 * succeed before Draw or Digit is used.
 */
#include "DigitArt.h"

#include "Palette.h"

namespace content {

namespace {
constexpr int kRasterSize = 320;   // font size of the rasters the distances come from
constexpr float kDigitInk = 29.f;  // ink height of a digit, pixels
constexpr float kPlusInk = 21.f;
constexpr float kOutline = 2.6f;
}  // namespace

bool DigitArt::Load(const std::string& fontPath) {
    // Slot 10 holds the plus sign, and the first glyph that fails ends the loading.
    for (int i = 0; i < 11; ++i) {
        glyphs_[i] = GlyphField::Render(fontPath, i < 10 ? std::to_string(i) : "+", kRasterSize);
        if (glyphs_[i].empty()) return false;
    }
    return true;
}

void DigitArt::Draw(Canvas& c, int value, Vec2 centre, float height, const Rgba& fill, const Rgba& outline,
                    float outlineWidth) const {
    // value indexes the array directly, so it must be 0 to 10.
    const GlyphField& g = glyphs_[value];
    float bold = height * 0.02f;  // a touch heavier than the face
    auto d = [&](Vec2 p) { return g.DistanceAt(p, centre, height) - bold; };
    float shadowDrop = std::max(1.f, height * 0.05f);
    c.Shade(
        [&](Vec2 p) {
            return 0.35f * sdf::Glow(d(p - Vec2{0.f, shadowDrop}) - outlineWidth, 2.5f);
        },
        [&](Vec2) { return palette::kInk; });
    // Outline over shadow, then the fill over both.
    c.Fill([&](Vec2 p) { return d(p) - outlineWidth; }, outline);
    float top = centre.y - height * 0.5f;
    c.Fill(d,
           [&](Vec2 p) { return Rgba::Mix(fill, fill.Darker(0.08f), sdf::Clamp01((p.y - top) / height)); });
}

Canvas DigitArt::Digit(int value) const {
    Canvas c(kWidth, kHeight);
    // Draw scales a glyph's own ink to the given height, so the plus needs a smaller height or it
    // would stand as tall as a digit.
    Draw(c, value, {kWidth * 0.5f, kHeight * 0.5f - 0.5f}, value == 10 ? kPlusInk : kDigitInk,
         palette::kWhite, palette::kInk.WithAlpha(0.92f), kOutline);
    return c;
}

}  // namespace content
