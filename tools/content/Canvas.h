#pragma once
// A CPU picture in premultiplied float RGBA that the generators paint with distance fields and
// save as PNG. No display is needed: saving goes through an SDL surface and SDL_image.

#include <string>
#include <vector>

#include "Rgba.h"
#include "Sdf.h"

namespace content {

class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    /// Source-over of a straight colour at `coverage` (0..1) onto one pixel.
    void Blend(int x, int y, const Rgba& c, float coverage);
    /// Adds light: the colour is added (scaled by its alpha and `coverage`), alpha grows too.
    void Add(int x, int y, const Rgba& c, float coverage);
    /// Straight colour of a pixel; transparent outside the picture.
    Rgba At(int x, int y) const;
    /// Bilinear straight colour at a pixel position (centres at +0.5).
    Rgba Sample(float x, float y) const;

    /// Paints `paint(p)` wherever `shape(p)` is negative, anti-aliased over one pixel.
    template <class Shape, class Paint>
    void Fill(Shape shape, Paint paint) {
        Shade([&](Vec2 p) { return sdf::Coverage(shape(p)); }, paint);
    }
    /// Paints `paint(p)` with coverage `alpha(p)` over every pixel.
    template <class Alpha, class Paint>
    void Shade(Alpha alpha, Paint paint) {
        each(alpha, paint, &Canvas::Blend);
    }
    /// Same as Shade, adding light instead of covering.
    template <class Alpha, class Paint>
    void Light(Alpha alpha, Paint paint) {
        each(alpha, paint, &Canvas::Add);
    }
    /// A solid colour inside a shape.
    template <class Shape>
    void Fill(Shape shape, const Rgba& colour) {
        Fill(shape, [&](Vec2) { return colour; });
    }

    /// Composites another picture with its top-left at (x, y), scaled, with bilinear sampling.
    void Draw(const Canvas& src, float x, float y, float scale = 1.f, float opacity = 1.f);
    /// Multiplies every pixel's alpha by a mask of the same size's alpha.
    void MaskBy(const Canvas& mask);
    /// A copy multiplied by a colour, as the game tints a sprite.
    Canvas Tinted(const Rgba& tint) const;
    /// The picture `factor` times smaller (each pixel the mean of a factor x factor square; a
    /// square past the edge counts the missing pixels as clear): art drawn large for its
    /// detail, stored at the size the game draws it.
    Canvas Reduced(int factor) const;
    /// Copies a rectangle out.
    Canvas Crop(int x, int y, int w, int h) const;
    /// Whether any pixel has alpha above `threshold`.
    bool HasInk(float threshold = 0.01f) const;

    /// Writes an 8-bit RGBA PNG (parent folders are created); false with a message on stderr.
    bool SavePng(const std::string& path) const;

  private:
    template <class Alpha, class Paint>
    void each(Alpha& alpha, Paint& paint, void (Canvas::*op)(int, int, const Rgba&, float)) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                Vec2 p{x + 0.5f, y + 0.5f};
                float a = alpha(p);
                if (a > 0.f) (this->*op)(x, y, paint(p), a);
            }
    }

    int width_ = 0, height_ = 0;
    std::vector<Rgba> px_;  // premultiplied
};

}  // namespace content
