/*
 * Paints, resamples and saves pictures held as premultiplied floats. Blend and Add take straight
 * colours and store them multiplied by alpha, while At and Sample divide the alpha out again, so
 * Draw can feed what it samples back into Blend. Masking, tinting, shrinking and cropping work on
 * the stored values without that round trip. SavePng turns the pixels into straight 8-bit colour,
 * spreads colour into the clear border and has OutputFile move the finished file into place.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "OutputFile.h"

namespace content {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, Rgba{0.f, 0.f, 0.f, 0.f}) {}

void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = sdf::Clamp01(c.a * coverage);
    Rgba& d = px_[static_cast<size_t>(y) * width_ + x];
    // The colour is multiplied by a on the way in: white at coverage 0.5 on a clear pixel stores
    // 0.5 in all four channels, and At gives back white with alpha 0.5.
    d.r = c.r * a + d.r * (1.f - a);
    d.g = c.g * a + d.g * (1.f - a);
    d.b = c.b * a + d.b * (1.f - a);
    d.a = a + d.a * (1.f - a);
}

void Canvas::Add(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = sdf::Clamp01(c.a * coverage);
    Rgba& d = px_[static_cast<size_t>(y) * width_ + x];
    d.r = std::min(1.f, d.r + c.r * a);
    d.g = std::min(1.f, d.g + c.g * a);
    d.b = std::min(1.f, d.b + c.b * a);
    // Alpha is raised to at least the brightest channel, which keeps the colour At divides out
    // within 1. Pure red added twice at 0.5 on a clear pixel reaches r = 1; the first term alone
    // would leave alpha at 0.75, and At would return 1.33.
    d.a = std::min(1.f, std::max({d.a + a * (1.f - d.a), d.r, d.g, d.b}));
}

Rgba Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0.f, 0.f, 0.f, 0.f};
    const Rgba& p = px_[static_cast<size_t>(y) * width_ + x];
    if (p.a <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

Rgba Canvas::Sample(float x, float y) const {
    // Interpolate premultiplied values so transparent neighbours do not darken edges.
    float fx = x - 0.5f, fy = y - 0.5f;
    // Uses floor rather than a plain cast because fx is negative left of the first pixel centre: x
    // = 0.25 gives fx = -0.25, x0 = -1 and tx = 0.75, so a quarter of the result comes from the
    // clear outside.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto pm = [&](int xx, int yy) {
        if (xx < 0 || yy < 0 || xx >= width_ || yy >= height_) return Rgba{0.f, 0.f, 0.f, 0.f};
        return px_[static_cast<size_t>(yy) * width_ + xx];
    };
    Rgba top = Rgba::Mix(pm(x0, y0), pm(x0 + 1, y0), tx),
         bottom = Rgba::Mix(pm(x0, y0 + 1), pm(x0 + 1, y0 + 1), tx);
    Rgba p = Rgba::Mix(top, bottom, ty);
    if (p.a <= 1e-6f) return {0.f, 0.f, 0.f, 0.f};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

void Canvas::Draw(const Canvas& src, float x, float y, float scale, float opacity) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    int x1 = static_cast<int>(std::ceil(x + src.width() * scale)),
        y1 = static_cast<int>(std::ceil(y + src.height() * scale));
    for (int py = std::max(0, y0); py < std::min(height_, y1); ++py)
        for (int px = std::max(0, x0); px < std::min(width_, x1); ++px) {
            // An unscaled picture at a whole-pixel position is copied exactly; otherwise the
            // centre of the target pixel is mapped back into the source, so at scale 2 and x = 0,
            // px = 3 samples at 1.75.
            Rgba c = scale == 1.f && x == x0 && y == y0
                         ? src.At(px - x0, py - y0)
                         : src.Sample((px + 0.5f - x) / scale, (py + 0.5f - y) / scale);
            if (c.a > 0.f) Blend(px, py, c, opacity);
        }
}

void Canvas::MaskBy(const Canvas& mask) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // At is clear beyond the mask's edge, so a mask smaller than this picture wipes
            // whatever it does not cover.
            float m = mask.At(x, y).a;
            Rgba& d = px_[static_cast<size_t>(y) * width_ + x];
            d = {d.r * m, d.g * m, d.b * m, d.a * m};
        }
}

Canvas Canvas::Tinted(const Rgba& t) const {
    Canvas out = *this;
    for (auto& p : out.px_) p = {p.r * t.r * t.a, p.g * t.g * t.a, p.b * t.b * t.a, p.a * t.a};
    return out;
}

Canvas Canvas::Reduced(int factor) const {
    if (factor <= 1) return *this;
    // Rounded up so leftover pixels keep a place: 5 pixels at factor 2 give 3, and the last
    // column, with only half its pixels present, comes out at half strength.
    Canvas out((width_ + factor - 1) / factor, (height_ + factor - 1) / factor);
    const float share = 1.f / static_cast<float>(factor * factor);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Rgba& p = px_[static_cast<size_t>(y) * width_ + x];
            Rgba& d = out.px_[static_cast<size_t>(y / factor) * out.width_ + x / factor];
            d = {d.r + p.r * share, d.g + p.g * share, d.b + p.b * share, d.a + p.a * share};
        }
    return out;
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (x + xx >= 0 && y + yy >= 0 && x + xx < width_ && y + yy < height_)
                out.px_[static_cast<size_t>(yy) * w + xx] =
                    px_[static_cast<size_t>(y + yy) * width_ + x + xx];
    return out;
}

bool Canvas::HasInk(float threshold) const {
    for (const auto& p : px_)
        if (p.a > threshold) return true;
    return false;
}

bool Canvas::SavePng(const std::string& path) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        std::fprintf(stderr, "content: no surface for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    auto q = [](float v) { return static_cast<Uint8>(std::lround(sdf::Clamp01(v) * 255.f)); };
    std::vector<Rgba> straight(px_.size());
    std::vector<char> known(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) {
        straight[i] = At(static_cast<int>(i % width_), static_cast<int>(i / width_));
        known[i] = straight[i].a > 0.f;
    }
    // Invisible pixels next to the picture take its colour, so bilinear filtering of straight
    // alpha does not pull a dark fringe in from them.
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass reads the marks from its start and records new ones in a copy, so colour
        // spreads one pixel per pass whatever the scan order.
        std::vector<char> next = known;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                size_t i = static_cast<size_t>(y) * width_ + x;
                if (known[i]) continue;
                Rgba sum{0.f, 0.f, 0.f, 0.f};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= width_ || yy >= height_) continue;
                        size_t j = static_cast<size_t>(yy) * width_ + xx;
                        if (!known[j]) continue;
                        sum = {sum.r + straight[j].r, sum.g + straight[j].g, sum.b + straight[j].b, 0.f};
                        ++n;
                    }
                if (n) {
                    // Alpha stays 0, so the filled pixel is still invisible.
                    straight[i] = {sum.r / n, sum.g / n, sum.b / n, 0.f};
                    next[i] = 1;
                }
            }
        known = std::move(next);
    }
    for (int y = 0; y < height_; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < width_; ++x) {
            const Rgba& c = straight[static_cast<size_t>(y) * width_ + x];
            row[x * 4 + 0] = q(c.r);
            row[x * 4 + 1] = q(c.g);
            row[x * 4 + 2] = q(c.b);
            row[x * 4 + 3] = q(c.a);
        }
    }
    std::string tmp = OutputFile::Begin(path);
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "content: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    // A failed PNG write skips Commit, so an earlier file at path stays as it was.
    return ok && OutputFile::Commit(path);
}

}  // namespace content
