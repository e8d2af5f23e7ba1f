#pragma once
// The shared look of blocks, buttons and panels: a soft drop shadow, a thin darker rim, a face
// with a vertical gradient, a bevel lit from above and a gentle gloss on the upper half.

#include "Canvas.h"

namespace content {

struct TileStyle {
    Rgba base;
    float rim = 4.f;          // width of the darker rim, pixels
    float rimDarken = 0.42f;  // how much darker the rim is than the face
    float shadow = 0.45f;     // drop shadow opacity
    Vec2 shadowOffset{0.f, 3.f};
    float shadowSoftness = 5.f;
    float bevel = 8.f;         // width of the lit and shaded bands inside the face
    float light = 0.38f;       // bevel light on edges facing up
    float shade = 0.22f;       // bevel shade on edges facing down
    float gloss = 0.14f;       // sheen on the upper part of the face
    float faceTop = 0.16f;     // gradient: lighter at the top ...
    float faceBottom = 0.10f;  // ... darker at the bottom
};

class Tile {
  public:
    /// Paints a tile whose outline is `shape` (distance in pixels); `top` and `bottom` are the
    /// rows the face gradient spans.
    template <class Shape>
    static void Paint(Canvas& c, Shape shape, const TileStyle& s, float top, float bottom) {
        const Rgba ink = Rgba::Hex("#070A1C");
        if (s.shadow > 0.f)
            c.Shade(
                [&](Vec2 p) {
                    return s.shadow * sdf::Glow(shape(p - s.shadowOffset) + 1.f, s.shadowSoftness);
                },
                [&](Vec2) { return ink; });
        c.Fill(shape, s.base.Deeper(s.rimDarken));
        auto face = [&](Vec2 p) { return shape(p) + s.rim; };
        float span = std::max(1.f, bottom - top);
        c.Fill(face, [&](Vec2 p) {
            float t = sdf::Clamp01((p.y - top) / span);
            return Rgba::Mix(s.base.Lighter(s.faceTop), s.base.Darker(s.faceBottom), t);
        });
        // Bevel: edges whose outward normal points up catch light, those pointing down darken.
        auto normalY = [&](Vec2 p) {
            float dy = face(p + Vec2{0.f, 0.75f}) - face(p - Vec2{0.f, 0.75f});
            float dx = face(p + Vec2{0.75f, 0.f}) - face(p - Vec2{0.75f, 0.f});
            float len = std::sqrt(dx * dx + dy * dy);
            return len > 1e-5f ? dy / len : 0.f;
        };
        auto band = [&](Vec2 p) {
            float d = face(p);
            return sdf::Coverage(d) * (1.f - sdf::SmoothStep(0.f, s.bevel, -d));
        };
        c.Shade([&](Vec2 p) { return band(p) * s.light * std::max(0.f, -normalY(p)); },
                [](Vec2) {
                    return Rgba{1.f, 1.f, 1.f, 1.f};
                });
        c.Shade([&](Vec2 p) { return band(p) * s.shade * std::max(0.f, normalY(p)); },
                [&](Vec2) { return ink; });
        if (s.gloss > 0.f) {
            float glossEnd = top + span * 0.5f;
            c.Shade(
                [&](Vec2 p) {
                    return sdf::Coverage(face(p) + 2.f) * s.gloss *
                           (1.f - sdf::SmoothStep(top, glossEnd, p.y));
                },
                [](Vec2) {
                    return Rgba{1.f, 1.f, 1.f, 1.f};
                });
        }
    }
};

}  // namespace content
