/*
 * Builds simple shapes pixel by pixel. Each public function supplies a shading function, and paint
 * calls it at every pixel centre and stores the result as four bytes. Shapes are described by a
 * signed distance to their edge in pixels, which coverage turns into alpha, so edges are smoothed
 * without supersampling.
 */
#include "engine/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {
// Clamps first, so out-of-range colours saturate instead of wrapping; 0.5 becomes 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f));
}

// Fills a texture from a function of the pixel centre giving (colour, coverage 0..1).
std::shared_ptr<Texture> paint(int w, int h, const char* name,
                               const std::function<Color(float x, float y)>& shade) {
    auto tex = std::make_shared<Texture>(w, h, name);
    auto& px = tex->pixels();
    for (int y = 0; y < tex->height(); ++y) {
        for (int x = 0; x < tex->width(); ++x) {
            // The half-pixel offset samples the centre, which keeps shapes symmetrical within the
            // texture.
            Color c = shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(tex->width()) + static_cast<size_t>(x)) * 4;
            px[i] = toByte(c.r);
            px[i + 1] = toByte(c.g);
            px[i + 2] = toByte(c.b);
            px[i + 3] = toByte(c.a);
        }
    }
    return tex;
}

// Coverage of a pixel whose centre is `d` pixels inside an edge (negative: outside).
float coverage(float d) {
    return Mathf::Clamp01(d + 0.5f);
}

// Signed distance to the inside of a rounded rectangle (positive inside).
float roundedRectInside(float x, float y, float w, float h, float r) {
    r = std::clamp(r, 0.f, std::min(w, h) * 0.5f);
    float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r);
    float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
    float outside = std::sqrt(std::max(qx, 0.f) * std::max(qx, 0.f) + std::max(qy, 0.f) * std::max(qy, 0.f));
    float inside = std::min(std::max(qx, qy), 0.f);
    return r - (outside + inside);
}

Color withAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}
}  // namespace

std::shared_ptr<Texture> ProceduralTexture::Solid(int width, int height, Color color) {
    return paint(width, height, "solid", [&](float, float) { return color; });
}

std::shared_ptr<Texture> ProceduralTexture::RoundedRect(int width, int height, float radius, Color fill,
                                                        float outline, Color outlineColor) {
    float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    return paint(width, height, "rounded-rect", [&](float x, float y) {
        float d = roundedRectInside(x, y, w, h, radius);
        Color c = fill;
        // Fill takes over `outline` pixels inside the edge: with an outline of 2, a depth of 1 is
        // pure outline colour, 2 an even mix and 4 pure fill.
        if (outline > 0.f) c = Color::Lerp(outlineColor, fill, coverage(d - outline));
        return withAlpha(c, coverage(d));
    });
}

std::shared_ptr<Texture> ProceduralTexture::Circle(int diameter, Color color) {
    float r = static_cast<float>(std::max(diameter, 1)) * 0.5f;
    return paint(diameter, diameter, "circle", [&](float x, float y) {
        float d = r - std::hypot(x - r, y - r);
        return withAlpha(color, coverage(d));
    });
}

std::shared_ptr<Texture> ProceduralTexture::Ring(int diameter, float thickness, Color color) {
    float r = static_cast<float>(std::max(diameter, 1)) * 0.5f;
    return paint(diameter, diameter, "ring", [&](float x, float y) {
        float dist = std::hypot(x - r, y - r);
        // Both distances are positive within the band, and the smaller one decides. For diameter
        // 64 and thickness 4, a pixel 30 from the centre is 2 inside both edges.
        float outer = r - dist, inner = dist - (r - thickness);
        return withAlpha(color, std::min(coverage(outer), coverage(inner)));
    });
}

std::shared_ptr<Texture> ProceduralTexture::SoftDot(int diameter) {
    float r = static_cast<float>(std::max(diameter, 1)) * 0.5f;
    return paint(diameter, diameter, "soft-dot", [&](float x, float y) {
        float t = Mathf::Clamp01(1.f - std::hypot(x - r, y - r) / r);
        // A smoothstep curve flattens the falloff at the centre and the rim: halfway out alpha is
        // 0.5, three quarters out about 0.16.
        return Color{1.f, 1.f, 1.f, t * t * (3.f - 2.f * t)};
    });
}

const std::shared_ptr<Texture>& ProceduralTexture::DefaultParticle() {
    // The static pointer keeps the texture alive, so callers may hold the raw pointer while
    // drawing.
    static const std::shared_ptr<Texture> dot = SoftDot(64);
    return dot;
}

}  // namespace engine
