/*
 * Draws the menu pictures in code, each method filling a fixed-size canvas and returning it by
 * value. Outlines are distance functions in pixels, negative inside, with y growing downwards.
 * Layers go from back to front, so a shadow or glow has to come before the face that covers its
 * middle. The two city panels share one tower painter driven by a seeded generator, so every run
 * gives the same skyline.
 */
#include "MenuArt.h"

#include <cstdint>

#include "Palette.h"

namespace content {

namespace {

const Rgba kWhite{1.f, 1.f, 1.f, 1.f};

// Samples the outline at a point moved up by `drop`, which makes the shadow appear that many
// pixels lower. Call it before painting the shape itself.
template <class Shape>
void shadow(Canvas& c, Shape shape, float drop, float soft, float alpha) {
    c.Shade(
        [&](Vec2 p) {
            return alpha * sdf::Glow(shape(p - Vec2{0.f, drop}), soft);
        },
        [](Vec2) { return palette::kInk; });
}

/// A rounded card face with a vertical gradient and a faint highlight along its top edge.
template <class Shape>
void face(Canvas& c, Shape shape, const Rgba& top, const Rgba& bottom, float y0, float y1) {
    // The gradient runs from `top` at row y0 to `bottom` at row y1 and is clamped beyond them; y0
    // and y1 must differ because their distance is the divisor.
    c.Fill(shape, [&](Vec2 p) { return Rgba::Mix(top, bottom, sdf::Clamp01((p.y - y0) / (y1 - y0))); });
    c.Shade(
        [&](Vec2 p) {
            float d = shape(p);
            // The highlight is the product of a band 4 pixels deep inside the outline and a fade
            // over the 30 rows below y0, so the sides and bottom edge stay unlit.
            return 0.25f * sdf::Coverage(d) * (1.f - sdf::SmoothStep(0.f, 4.f, -d)) *
                   sdf::SmoothStep(y0 + 30.f, y0, p.y);
        },
        [](Vec2) { return kWhite; });
}

/// A small deterministic generator for the skylines.
struct Dice {
    // The whole state; the same seed replays the same sequence, and unsigned overflow wraps as the
    // generator needs.
    uint32_t s;
    float operator()() {
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and
        // stays below 1.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

/// Towers across `c`: walls at `wall` grey, windows white (so tinting leaves them brighter).
void skyline(Canvas& c, uint32_t seed, float minTop, float maxTop, float windowChance, bool details) {
    Dice dice{seed};
    const int w = c.width(), h = c.height();
    for (int x = 0; x < w;) {
        int width = 26 + static_cast<int>(dice() * 46.f);
        int top = static_cast<int>(minTop + dice() * (maxTop - minTop));
        float wall = 0.80f + dice() * 0.08f;
        int x1 = std::min(w, x + width);
        const Rgba wallColour{wall, wall, wall, 1.f};
        c.Fill(
            [&](Vec2 p) {
                // The box reaches from `top` to 4 pixels below the canvas, which keeps its rounded
                // lower corners out of sight.
                return sdf::RoundBox(p, {(x + x1) * 0.5f, (top + h) * 0.5f + 2.f},
                                     {(x1 - x) * 0.5f, (h - top) * 0.5f + 2.f}, 1.5f);
            },
            wallColour);
        // With `details` off the short circuit spends no draw here.
        if (details && dice() < 0.4f) {
            // An antenna or a water tank on the roof.
            float cx = x + (x1 - x) * (0.3f + dice() * 0.4f);
            if (dice() < 0.5f)
                c.Fill(
                    [&](Vec2 p) {
                        return sdf::Segment(p, {cx, static_cast<float>(top)}, {cx, top - 22.f}) - 1.5f;
                    },
                    wallColour);
            else
                c.Fill(
                    [&](Vec2 p) {
                        return sdf::RoundBox(p, {cx, top - 7.f}, {8.f, 7.f}, 3.f);
                    },
                    wallColour);
        }
        // Windows in a grid, some lit.
        for (int wy = top + 10; wy < h - 8; wy += 14)
            for (int wx = x + 7; wx + 6 < x1 - 5; wx += 12) {
                if (dice() > windowChance) continue;
                c.Fill(
                    [&](Vec2 p) {
                        return sdf::RoundBox(p, {wx + 3.f, wy + 4.f}, {3.f, 4.f}, 1.f);
                    },
                    kWhite);
            }
        // Leaves a gap of 0 to 5 pixels; a tower cut off at the right edge ends the loop.
        x = x1 + static_cast<int>(dice() * 6.f);
    }
}

}  // namespace

Canvas MenuArt::Slot() {
    Canvas c(128, 144);
    auto shape = [](Vec2 p) { return sdf::RoundBox(p, {64.f, 70.f}, {58.f, 64.f}, 30.f); };
    shadow(c, shape, 4.f, 5.f, 0.35f);
    face(c, shape, kWhite, Rgba::Hex("#D6DCEC"), 6.f, 134.f);
    return c;
}

Canvas MenuArt::SlotLock() {
    Canvas c(80, 80);
    auto disc = [](Vec2 p) { return sdf::Circle(p, {40.f, 40.f}, 36.f); };
    shadow(c, disc, 2.f, 4.f, 0.4f);
    c.Fill(disc, Rgba::Hex("#1E2238"));
    c.Fill(
        [](Vec2 p) {
            // A ring 7 pixels thick, kept only above row 40; the body starts at row 37 and hides
            // the cut ends.
            float shackle = sdf::Intersect(std::abs(sdf::Circle(p, {40.f, 33.f}, 10.f)) - 3.5f, p.y - 40.f);
            float body = sdf::RoundBox(p, {40.f, 49.f}, {16.f, 12.f}, 4.f);
            return sdf::Subtract(sdf::Union(shackle, body), sdf::Circle(p, {40.f, 48.f}, 3.f));
        },
        Rgba::Hex("#E8ECF8"));
    return c;
}

Canvas MenuArt::SlotCheck() {
    Canvas c(80, 80);
    auto disc = [](Vec2 p) { return sdf::Circle(p, {40.f, 40.f}, 36.f); };
    shadow(c, disc, 2.f, 4.f, 0.4f);
    c.Fill(disc, [](Vec2 p) {
        return Rgba::Mix(Rgba::Hex("#4CD982"), Rgba::Hex("#22A456"), sdf::Clamp01((p.y - 6.f) / 68.f));
    });
    c.Fill(
        [](Vec2 p) {
            return sdf::Union(sdf::Segment(p, {24.f, 41.f}, {35.f, 52.f}),
                              sdf::Segment(p, {35.f, 52.f}, {57.f, 28.f})) -
                   4.5f;
        },
        kWhite);
    return c;
}

Canvas MenuArt::BallCard() {
    Canvas c(144, 176);
    auto shape = [](Vec2 p) { return sdf::RoundBox(p, {72.f, 86.f}, {66.f, 80.f}, 34.f); };
    shadow(c, shape, 4.f, 5.f, 0.4f);
    c.Fill(shape, Rgba::Hex("#3A4680"));
    // Adding 3 to the distance shrinks the face by 3 pixels, leaving the lighter fill visible as a
    // rim.
    face(
        c, [&](Vec2 p) { return shape(p) + 3.f; }, Rgba::Hex("#323D72"), Rgba::Hex("#222A50"), 8.f, 164.f);
    return c;
}

Canvas MenuArt::BallCardSelected() {
    Canvas c(144, 176);
    auto shape = [](Vec2 p) { return sdf::RoundBox(p, {72.f, 88.f}, {70.f, 84.f}, 38.f); };
    c.Shade([&](Vec2 p) { return 0.6f * sdf::Glow(shape(p), 6.f); },
            [](Vec2) { return Rgba::Hex("#FFE08A"); });
    c.Fill(shape, [](Vec2 p) {
        return Rgba::Mix(Rgba::Hex("#FFD866"), Rgba::Hex("#F5A623"), sdf::Clamp01(p.y / 176.f));
    });
    return c;
}

Canvas MenuArt::CitySky() {
    Canvas c(8, 320);
    // Deeper at the top, bright at the horizon; the game tints it with the hour's colour.
    c.Fill([](Vec2) { return -1.f; },
           [](Vec2 p) {
               float t = sdf::Clamp01(p.y / 320.f);
               // Squaring keeps the upper part dark for longer: 0.70 at the top, 0.775 halfway,
               // 1.0 at the bottom.
               float v = 0.70f + 0.30f * t * t;
               return Rgba{v, v, v, 1.f};
           });
    return c;
}

Canvas MenuArt::CityBack() {
    Canvas c(686, 310);
    skyline(c, 17u, 20.f, 170.f, 0.18f, false);
    return c;
}

Canvas MenuArt::CityFront() {
    Canvas c(686, 220);
    skyline(c, 5u, 40.f, 140.f, 0.35f, true);
    return c;
}

}  // namespace content
