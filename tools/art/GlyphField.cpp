/*
 * Turns rendered text into a grid of signed distances and samples it at other sizes. Render marks
 * the inked pixels, runs a squared distance transform towards the ink and one away from it, and
 * joins the two into one field. DistanceAt maps a target position into the raster, reads it
 * through Distance and scales the result back.
 */
#include "GlyphField.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <limits>

namespace content {

namespace {
constexpr int kMargin = 64;  // raster pixels of room around the ink for outlines and bold
constexpr float kFar = 1e20f;

// Exact 1-D squared distance transform (lower envelope of parabolas).
void transform1d(const std::vector<float>& f, std::vector<float>& out, int n) {
    // v holds the positions of the parabolas on the envelope, and z the borders between them, with
    // parabola k lowest from z[k] to z[k + 1]. An input of far, 0, far gives 1, 0, 1.
    std::vector<int> v(n);
    std::vector<float> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    for (int q = 1; q < n; ++q) {
        float s;
        while (true) {
            int p = v[k];
            // The x where the parabolas of q and p cross. If it is not past the start of p's
            // stretch, p is hidden and gets dropped.
            s = ((f[q] + q * q) - (f[p] + p * p)) / (2.f * q - 2.f * p);
            if (s > z[k] || k == 0) break;
            --k;
        }
        if (s <= z[k]) s = z[k];
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        float dq = static_cast<float>(q - v[k]);
        out[q] = dq * dq + f[v[k]];
    }
}

// Squared distance from every pixel to the nearest pixel where `seed` is set.
std::vector<float> squaredDistance(const std::vector<char>& seed, int w, int h) {
    std::vector<float> grid(seed.size());
    for (size_t i = 0; i < seed.size(); ++i) grid[i] = seed[i] ? 0.f : kFar;
    // Both passes share these buffers, so they take the longer side.
    std::vector<float> f(std::max(w, h)), out(std::max(w, h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[static_cast<size_t>(y) * w + x];
        transform1d(f, out, h);
        for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = out[y];
    }
    // The rows start from the squared column distances, so the result is dx² + dy². A column
    // without a seed stays far until this pass.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = grid[static_cast<size_t>(y) * w + x];
        transform1d(f, out, w);
        for (int x = 0; x < w; ++x) grid[static_cast<size_t>(y) * w + x] = out[x];
    }
    return grid;
}
}  // namespace

GlyphField GlyphField::Render(const std::string& fontPath, const std::string& text, int pixelSize) {
    GlyphField g;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pixelSize);
    if (!font) {
        std::fprintf(stderr, "content: cannot open font %s: %s\n", fontPath.c_str(), TTF_GetError());
        return g;
    }
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    // Closed before the result is checked, so both paths release the font.
    TTF_CloseFont(font);
    if (!raw) {
        std::fprintf(stderr, "content: cannot render '%s': %s\n", text.c_str(), TTF_GetError());
        return g;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return g;
    int w = s->w + 2 * kMargin, h = s->h + 2 * kMargin;
    std::vector<char> inside(static_cast<size_t>(w) * h, 0);
    float l = kFar, t = kFar, r = -kFar, b = -kFar;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            // Byte 3 is the alpha, and a pixel counts as ink from half coverage on.
            if (row[x * 4 + 3] < 128) continue;
            inside[static_cast<size_t>(y + kMargin) * w + x + kMargin] = 1;
            l = std::min(l, static_cast<float>(x + kMargin));
            t = std::min(t, static_cast<float>(y + kMargin));
            // The right and bottom edges lie past the last inked pixel, hence the extra 1.
            r = std::max(r, static_cast<float>(x + kMargin + 1));
            b = std::max(b, static_cast<float>(y + kMargin + 1));
        }
    }
    SDL_FreeSurface(s);
    if (r < l) return g;  // nothing inked (a space)
    // The margin guarantees some pixels outside the ink, and the check above some inside, so both
    // transforms have a seed.
    std::vector<char> outside(inside.size());
    for (size_t i = 0; i < inside.size(); ++i) outside[i] = !inside[i];
    auto toInside = squaredDistance(inside, w, h), toOutside = squaredDistance(outside, w, h);
    g.width_ = w;
    g.height_ = h;
    g.left_ = l;
    g.top_ = t;
    g.right_ = r;
    g.bottom_ = b;
    g.d_.resize(inside.size());
    // Distances run between pixel centres, while the edge lies halfway. The half pixel puts -0.5
    // and 0.5 on its two sides and zero between them.
    for (size_t i = 0; i < inside.size(); ++i)
        g.d_[i] = inside[i] ? 0.5f - std::sqrt(toOutside[i]) : std::sqrt(toInside[i]) - 0.5f;
    return g;
}

float GlyphField::Distance(Vec2 p) const {
    if (empty()) return kFar;
    // Samples belong to pixel centres, so position 0.5 is index 0.
    float fx = p.x - 0.5f, fy = p.y - 0.5f;
    float cx = std::clamp(fx, 0.f, static_cast<float>(width_ - 1)),
          cy = std::clamp(fy, 0.f, static_cast<float>(height_ - 1));
    // Stopping at width - 2 keeps x0 + 1 in the grid; on the last column tx becomes 1 instead.
    int x0 = std::min(static_cast<int>(cx), width_ - 2), y0 = std::min(static_cast<int>(cy), height_ - 2);
    float tx = cx - x0, ty = cy - y0;
    auto at = [&](int x, int y) { return d_[static_cast<size_t>(y) * width_ + x]; };
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    float d = top + (bottom - top) * ty;
    return d + std::abs(fx - cx) + std::abs(fy - cy);  // beyond the raster: at least this far
}

float GlyphField::DistanceAt(Vec2 p, Vec2 centre, float height) const {
    // For example, 232 raster pixels of ink drawn 29 high give a scale of 0.125. The floor of 1
    // avoids dividing by zero for an empty field.
    float scale = height / std::max(1.f, inkHeight());  // target pixels per raster pixel
    Vec2 mid{(left_ + right_) * 0.5f, (top_ + bottom_) * 0.5f};
    Vec2 q = mid + (p - centre) * (1.f / scale);
    return Distance(q) * scale;
}

}  // namespace content
