#include "UiArt.h"

#include <functional>
#include <vector>

#include "Palette.h"
#include "Tile.h"

namespace content {

namespace {

const Rgba kWhite{1.f, 1.f, 1.f, 1.f};
const Rgba kInk = palette::kInk;

/// A soft shadow under a shape.
template <class Shape>
void dropShadow(Canvas& c, Shape shape, float drop = 3.f, float soft = 5.f, float alpha = 0.45f) {
    c.Shade(
        [&](Vec2 p) {
            return alpha * sdf::Glow(shape(p - Vec2{0.f, drop}), soft);
        },
        [](Vec2) { return kInk; });
}

/// A white tool icon: soft shadow, white with a faint cool gradient from `top` to `bottom`.
template <class Shape>
void whiteIcon(Canvas& c, Shape shape, float top, float bottom) {
    dropShadow(c, shape, 2.5f, 4.f, 0.5f);
    c.Fill(shape, [&](Vec2 p) {
        return Rgba::Mix(kWhite, Rgba::Hex("#DCE2F2"),
                         sdf::Clamp01((p.y - top) / std::max(1.f, bottom - top)));
    });
}

/// A coloured piece of an item icon: dark outline, then a shaded tile face.
template <class Shape>
void piece(Canvas& c, Shape shape, const Rgba& base, float top, float bottom, float outline = 3.f) {
    c.Fill([&](Vec2 p) { return shape(p) - outline; }, kInk);
    TileStyle s;
    s.base = base;
    s.rim = 2.f;
    s.rimDarken = 0.3f;
    s.shadow = 0.f;
    s.bevel = 5.f;
    s.gloss = 0.16f;
    Tile::Paint(c, shape, s, top, bottom);
}

TileStyle flatStyle(const Rgba& base) {
    TileStyle s;
    s.base = base;
    s.rim = 3.f;
    return s;
}

float capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    return sdf::Segment(p, a, b) - r;
}

/// Distance to an arc of a ring (angles in radians, clockwise from straight up), round ends.
float arc(Vec2 p, Vec2 c, float radius, float width, float from, float to) {
    Vec2 q = p - c;
    float a = std::atan2(q.x, -q.y);
    if (a < 0.f) a += 2.f * sdf::kPi;
    if (a >= from && a <= to) return std::abs(q.Length() - radius) - width;
    auto end = [&](float t) { return c + Vec2{std::sin(t), -std::cos(t)} * radius; };
    return std::min((p - end(from)).Length(), (p - end(to)).Length()) - width;
}

/// A four-pointed twinkle.
void twinkle(Canvas& c, Vec2 at, float size, float alpha = 1.f) {
    auto pts = sdf::StarPoints(at, size, size * 0.22f, 4);
    c.Shade([&](Vec2 p) { return alpha * 0.5f * sdf::Glow(sdf::Polygon(p, pts), size * 0.5f); },
            [](Vec2) { return Rgba::Hex("#FFF6D0"); });
    c.Fill([&](Vec2 p) { return sdf::Polygon(p, pts); }, kWhite.WithAlpha(alpha));
}

/// A white round knob with a soft shadow (toggles, slider handles).
void knob(Canvas& c, Vec2 at, float r) {
    c.Shade(
        [&](Vec2 p) {
            return 0.5f * sdf::Glow(sdf::Circle(p, at + Vec2{0.f, 2.5f}, r), 4.f);
        },
        [](Vec2) { return kInk; });
    c.Fill([&](Vec2 p) { return sdf::Circle(p, at, r); }, Rgba::Hex("#C9D0E4"));
    c.Fill([&](Vec2 p) { return sdf::Circle(p, at, r - 1.5f); },
           [&](Vec2 p) {
               return Rgba::Mix(kWhite, Rgba::Hex("#E1E6F2"), sdf::Clamp01((p.y - at.y + r) / (2.f * r)));
           });
}

struct BoxColours {
    Rgba body, band, inside;
};
BoxColours boxColours(int level) {
    switch (level) {
        case 2:
            return {Rgba::Hex("#3B8FF0"), Rgba::Hex("#DCE3F0"), Rgba::Hex("#16204A")};
        case 3:
            return {Rgba::Hex("#9050F0"), palette::kGold, Rgba::Hex("#2A1450")};
        default:
            return {Rgba::Hex("#C97E3E"), Rgba::Hex("#9AA3B8"), Rgba::Hex("#3A2212")};
    }
}

}  // namespace

// ---- UICommon -------------------------------------------------------------------------------------

Canvas UiArt::Jewel() {
    Canvas c(96, 96);
    const Vec2 o{48.f, 50.f};
    const float k = 40.f;
    Vec2 t1 = o + Vec2{-0.5f, -0.72f} * k, t2 = o + Vec2{0.5f, -0.72f} * k;
    Vec2 l = o + Vec2{-1.f, -0.2f} * k, a = o + Vec2{-0.34f, -0.2f} * k, b = o + Vec2{0.34f, -0.2f} * k;
    Vec2 r = o + Vec2{1.f, -0.2f} * k, bottom = o + Vec2{0.f, 0.92f} * k;
    std::vector<Vec2> outline = {t1, t2, r, bottom, l};
    auto shape = [&](Vec2 p) { return sdf::Polygon(p, outline) - 1.f; };
    dropShadow(c, [&](Vec2 p) { return shape(p) - 2.f; });
    c.Fill([&](Vec2 p) { return shape(p) - 2.5f; }, Rgba::Hex("#5E0A1F"));
    const std::pair<std::vector<Vec2>, const char*> facets[] = {
        {{t1, a, l}, "#FF5C78"},     {{t1, t2, b, a}, "#FF8298"}, {{t2, r, b}, "#E42A4E"},
        {{l, a, bottom}, "#D9204A"}, {{a, b, bottom}, "#F2456A"}, {{b, r, bottom}, "#A8102F"}};
    for (const auto& [pts, hex] : facets) {
        Rgba col = Rgba::Hex(hex);
        float top = 1e9f, low = -1e9f;
        for (auto& v : pts) top = std::min(top, v.y), low = std::max(low, v.y);
        auto in = sdf::Inset(pts, 0.5f);
        c.Fill([&](Vec2 p) { return sdf::Polygon(p, in); },
               [&](Vec2 p) {
                   return Rgba::Mix(col.Lighter(0.12f), col.Darker(0.08f),
                                    sdf::Clamp01((p.y - top) / std::max(1.f, low - top)));
               });
    }
    // A streak of light across the table and a twinkle.
    c.Fill(
        [&](Vec2 p) {
            return capsule(p, t1 + Vec2{7.f, 4.f}, a + Vec2{2.f, -5.f}, 2.2f);
        },
        kWhite.WithAlpha(0.7f));
    twinkle(c, t2 + Vec2{-6.f, 6.f}, 9.f);
    return c;
}

Canvas UiArt::Box(int level, bool open) {
    Canvas c(128, 128);
    BoxColours k = boxColours(level);
    c.Shade(
        [](Vec2 p) {
            return 0.4f * sdf::Coverage(sdf::Ellipse(p, {64.f, 114.f}, 50.f, 8.f));
        },
        [](Vec2) { return kInk; });
    auto body = [](Vec2 p) { return sdf::RoundBox(p, {64.f, 86.f}, {46.f, 27.f}, 10.f); };
    auto bandsOn = [&](auto shape, float top, float bottom) {
        for (float x : {34.f, 94.f}) {
            auto band = [&](Vec2 p) {
                return sdf::Intersect(sdf::RoundBox(p, {x, 0.f}, {6.f, 1000.f}, 0.f), shape(p) + 3.f);
            };
            c.Fill(band, [&](Vec2 p) {
                return Rgba::Mix(k.band.Lighter(0.2f), k.band.Darker(0.15f),
                                 sdf::Clamp01((p.y - top) / (bottom - top)));
            });
        }
    };
    if (open) {
        // The lid stands open behind the body, its inside towards us.
        const auto outline = sdf::Inset({{22.f, 20.f}, {106.f, 20.f}, {114.f, 62.f}, {14.f, 62.f}}, 8.f);
        auto lid = [&](Vec2 p) { return sdf::Polygon(p, outline) - 8.f; };
        TileStyle s = flatStyle(k.body.Darker(0.25f));
        Tile::Paint(c, lid, s, 20.f, 62.f);
        bandsOn(lid, 20.f, 62.f);
    }
    Tile::Paint(c, body, flatStyle(k.body), 59.f, 113.f);
    bandsOn(body, 59.f, 113.f);
    if (open) {
        // The glowing inside and the light rising from it.
        c.Fill([](Vec2 p) { return sdf::RoundBox(p, {64.f, 62.f}, {42.f, 6.f}, 6.f); }, k.inside);
        c.Light(
            [](Vec2 p) {
                Vec2 q = p - Vec2{64.f, 62.f};
                if (q.y > 0.f) return 0.f;
                float a = std::atan2(q.x, -q.y);
                float rays = 0.5f + 0.5f * std::cos(a * 9.f);
                float fade = 1.f - sdf::SmoothStep(10.f, 62.f, q.Length());
                float cone = 1.f - sdf::SmoothStep(0.9f, 1.3f, std::abs(a));
                return (0.35f + 0.4f * rays) * fade * cone;
            },
            [](Vec2) { return Rgba::Hex("#FFE9A0"); });
        c.Shade(
            [](Vec2 p) {
                return 0.9f * sdf::Glow(sdf::RoundBox(p, {64.f, 60.f}, {36.f, 2.f}, 2.f), 8.f);
            },
            [](Vec2) { return Rgba::Hex("#FFF4C8"); });
        twinkle(c, {40.f, 22.f}, 9.f);
        twinkle(c, {90.f, 14.f}, 7.f);
        twinkle(c, {76.f, 34.f}, 5.f, 0.9f);
    } else {
        auto lid = [](Vec2 p) { return sdf::RoundBox(p, {64.f, 50.f}, {50.f, 18.f}, 14.f); };
        Tile::Paint(c, lid, flatStyle(k.body.Lighter(0.08f)), 32.f, 68.f);
        bandsOn(lid, 32.f, 68.f);
        // The lock plate over the seam, with its keyhole.
        auto plate = [](Vec2 p) { return sdf::RoundBox(p, {64.f, 68.f}, {11.f, 13.f}, 4.f); };
        TileStyle s = flatStyle(k.band);
        s.shadow = 0.35f;
        Tile::Paint(c, plate, s, 55.f, 81.f);
        c.Fill(
            [](Vec2 p) {
                return sdf::Union(sdf::Circle(p, {64.f, 66.f}, 3.5f),
                                  sdf::RoundBox(p, {64.f, 71.f}, {1.6f, 5.f}, 1.f));
            },
            kInk);
    }
    return c;
}

Canvas UiArt::Panel() {
    Canvas c(96, 96);
    auto shape = [](Vec2 p) { return sdf::RoundBox(p, {48.f, 46.f}, {44.f, 42.f}, 26.f); };
    dropShadow(c, shape, 3.f, 4.f, 0.5f);
    c.Fill(shape, palette::kPanelRim);
    auto face = [&](Vec2 p) { return shape(p) + 3.f; };
    c.Fill(face, [](Vec2 p) {
        return Rgba::Mix(palette::kPanel.Lighter(0.05f), palette::kPanel.Darker(0.12f),
                         sdf::Clamp01((p.y - 8.f) / 80.f));
    });
    // A faint inner highlight along the top edge.
    c.Shade(
        [&](Vec2 p) {
            float d = face(p);
            return 0.18f * sdf::Coverage(d) * (1.f - sdf::SmoothStep(0.f, 3.f, -d)) *
                   sdf::SmoothStep(40.f, 8.f, p.y);
        },
        [](Vec2) { return kWhite; });
    return c;
}

Canvas UiArt::Button(const Rgba& colour) {
    Canvas c(144, 100);
    // A pill with a deeper lip underneath, so it reads as pressable.
    auto lip = [](Vec2 p) { return sdf::RoundBox(p, {72.f, 52.f}, {68.f, 42.f}, 40.f); };
    auto face = [](Vec2 p) { return sdf::RoundBox(p, {72.f, 46.f}, {68.f, 40.f}, 38.f); };
    dropShadow(c, lip, 3.f, 4.f, 0.5f);
    c.Fill(lip, colour.Deeper(0.5f));
    c.Fill([&](Vec2 p) { return lip(p) + 2.5f; }, colour.Deeper(0.28f));
    TileStyle s;
    s.base = colour;
    s.rim = 2.5f;
    s.rimDarken = 0.3f;
    s.shadow = 0.f;
    s.gloss = 0.f;
    s.light = 0.45f;
    s.shade = 0.1f;
    Tile::Paint(c, face, s, 8.f, 86.f);
    // The shine across the upper half.
    c.Shade(
        [](Vec2 p) {
            return 0.22f * sdf::Coverage(sdf::RoundBox(p, {72.f, 28.f}, {54.f, 11.f}, 11.f)) *
                   (1.f - sdf::SmoothStep(18.f, 40.f, p.y));
        },
        [](Vec2) { return kWhite; });
    return c;
}

Canvas UiArt::Star(bool on) {
    Canvas c(96, 96);
    const float round = 6.f;
    auto pts = sdf::Inset(sdf::StarPoints({48.f, 51.f}, 44.f, 21.f, 5), round);
    auto shape = [&](Vec2 p) { return sdf::Polygon(p, pts) - round; };
    if (on) {
        TileStyle s = flatStyle(palette::kGold);
        s.rim = 3.5f;
        s.rimDarken = 0.35f;
        Tile::Paint(c, shape, s, 8.f, 92.f);
        c.Shade(
            [](Vec2 p) {
                return 0.8f * sdf::Glow(sdf::Ellipse(p, {38.f, 36.f}, 6.f, 4.f), 5.f);
            },
            [](Vec2) { return kWhite; });
    } else {
        TileStyle s = flatStyle(Rgba::Hex("#2C3566"));
        s.rim = 3.f;
        s.rimDarken = 0.45f;
        s.light = 0.12f;
        s.gloss = 0.05f;
        Tile::Paint(c, shape, s, 8.f, 92.f);
    }
    return c;
}

Canvas UiArt::IconClose() {
    Canvas c(80, 80);
    const Vec2 o{40.f, 39.f};
    whiteIcon(
        c,
        [&](Vec2 p) {
            float a = capsule(p, o + Vec2{-16.f, -16.f}, o + Vec2{16.f, 16.f}, 6.5f);
            float b = capsule(p, o + Vec2{16.f, -16.f}, o + Vec2{-16.f, 16.f}, 6.5f);
            return sdf::Union(a, b);
        },
        16.f, 62.f);
    return c;
}

Canvas UiArt::IconPause() {
    Canvas c(80, 80);
    whiteIcon(
        c,
        [](Vec2 p) {
            return sdf::Union(sdf::RoundBox(p, {30.f, 39.f}, {7.f, 20.f}, 4.f),
                              sdf::RoundBox(p, {50.f, 39.f}, {7.f, 20.f}, 4.f));
        },
        19.f, 59.f);
    return c;
}

Canvas UiArt::IconSettings() {
    Canvas c(80, 80);
    const Vec2 o{40.f, 39.f};
    whiteIcon(
        c,
        [&](Vec2 p) {
            float gear = sdf::Circle(p, o, 22.f);
            for (int i = 0; i < 8; ++i) {
                Vec2 q = (p - o).Rotated(-2.f * sdf::kPi * i / 8.f);
                gear = sdf::SmoothUnion(gear, sdf::RoundBox(q, {0.f, -26.f}, {6.f, 7.f}, 2.5f), 2.f);
            }
            return sdf::Subtract(gear, sdf::Circle(p, o, 9.f));
        },
        8.f, 70.f);
    return c;
}

Canvas UiArt::IconLock() {
    Canvas c(80, 80);
    whiteIcon(
        c,
        [](Vec2 p) {
            float shackle = sdf::Intersect(std::abs(sdf::Circle(p, {40.f, 31.f}, 12.f)) - 4.5f, p.y - 40.f);
            float body = sdf::RoundBox(p, {40.f, 50.f}, {20.f, 16.f}, 6.f);
            float hole = sdf::Union(sdf::Circle(p, {40.f, 47.f}, 4.f),
                                    sdf::RoundBox(p, {40.f, 53.f}, {2.f, 5.f}, 1.f));
            return sdf::Subtract(sdf::Union(shackle, body), hole);
        },
        14.f, 66.f);
    return c;
}

// ---- tool icons -------------------------------------------------------------------------------------
// 80 x 80 white glyphs on a soft shadow; holes are cut out of the shape so they read at 36 pixels.

namespace {

Canvas toolIcon(const std::function<float(Vec2)>& shape, float top = 10.f, float bottom = 70.f) {
    Canvas c(80, 80);
    whiteIcon(c, shape, top, bottom);
    return c;
}

Canvas iconGift() {
    return toolIcon([](Vec2 p) {
        float body = sdf::RoundBox(p, {40.f, 52.f}, {19.f, 14.f}, 3.f);
        float lid = sdf::RoundBox(p, {40.f, 34.f}, {24.f, 6.5f}, 3.f);
        float box = sdf::Subtract(sdf::Union(body, lid), sdf::RoundBox(p, {40.f, 44.f}, {30.f, 2.2f}, 0.f));
        box = sdf::Subtract(box, sdf::RoundBox(p, {40.f, 48.f}, {2.4f, 30.f}, 0.f));
        // The bow: two loops over the lid.
        float bow = sdf::Union(std::abs(sdf::Ellipse(p, {31.f, 20.f}, 8.f, 6.f)) - 3.f,
                               std::abs(sdf::Ellipse(p, {49.f, 20.f}, 8.f, 6.f)) - 3.f);
        bow = sdf::Intersect(bow, p.y - 26.5f);
        return sdf::Union(box, sdf::Union(bow, sdf::Circle(p, {40.f, 24.f}, 4.f)));
    });
}

Canvas iconRanking() {
    return toolIcon([](Vec2 p) {
        float podium = sdf::Union(sdf::RoundBox(p, {22.f, 56.f}, {8.5f, 10.f}, 2.f),
                                  sdf::Union(sdf::RoundBox(p, {40.f, 50.f}, {8.5f, 16.f}, 2.f),
                                             sdf::RoundBox(p, {58.f, 59.f}, {8.5f, 7.f}, 2.f)));
        float star = sdf::Polygon(p, sdf::StarPoints({40.f, 21.f}, 12.f, 5.5f, 5)) - 1.f;
        return sdf::Union(podium, star);
    });
}

Canvas iconStore() {
    return toolIcon([](Vec2 p) {
        float bag = sdf::RoundBox(p, {40.f, 50.f}, {21.f, 17.f}, 5.f);
        float handle = sdf::Intersect(std::abs(sdf::Circle(p, {40.f, 32.f}, 11.f)) - 3.5f, p.y - 34.f);
        float clasp = sdf::Union(sdf::Circle(p, {30.f, 42.f}, 3.f), sdf::Circle(p, {50.f, 42.f}, 3.f));
        return sdf::Subtract(sdf::Union(bag, handle), clasp);
    });
}

Canvas iconGuide() {
    return toolIcon([](Vec2 p) {
        // The ball at the launch point and the dotted path it will fly.
        float d = sdf::Circle(p, {22.f, 60.f}, 9.f);
        const Vec2 dots[] = {{34.f, 46.f}, {44.f, 34.f}, {54.f, 23.f}, {63.f, 13.f}};
        const float radii[] = {4.8f, 4.4f, 4.f, 3.6f};
        for (int i = 0; i < 4; ++i) d = sdf::Union(d, sdf::Circle(p, dots[i], radii[i]));
        return d;
    });
}

Canvas iconJoystick() {
    return toolIcon([](Vec2 p) {
        float base = sdf::RoundBox(p, {40.f, 60.f}, {24.f, 7.f}, 6.f);
        float stick = capsule(p, {40.f, 56.f}, {40.f, 30.f}, 3.8f);
        float knob = sdf::Circle(p, {40.f, 24.f}, 11.f);
        float button = sdf::Circle(p, {58.f, 50.f}, 4.f);
        return sdf::Union(sdf::Union(base, stick), sdf::Union(knob, button));
    });
}

Canvas iconSound() {
    return toolIcon([](Vec2 p) {
        float box = sdf::RoundBox(p, {19.f, 40.f}, {6.f, 9.f}, 2.f);
        float cone =
            sdf::Polygon(p, sdf::Inset({{20.f, 31.f}, {40.f, 16.f}, {40.f, 64.f}, {20.f, 49.f}}, 2.f)) - 2.f;
        float waves = sdf::Union(arc(p, {40.f, 40.f}, 11.f, 3.2f, 0.75f, 2.4f),
                                 arc(p, {40.f, 40.f}, 22.f, 3.2f, 0.8f, 2.35f));
        return sdf::Union(sdf::Union(box, cone), waves);
    });
}

Canvas iconMusic() {
    return toolIcon([](Vec2 p) {
        auto head = [&](Vec2 c) { return sdf::Ellipse((p - c).Rotated(0.35f) + c, c, 9.f, 6.5f); };
        float heads = sdf::Union(head({25.f, 58.f}), head({55.f, 52.f}));
        float stems = sdf::Union(sdf::RoundBox(p, {32.5f, 38.f}, {2.5f, 20.f}, 1.f),
                                 sdf::RoundBox(p, {62.5f, 32.f}, {2.5f, 20.f}, 1.f));
        float beam = sdf::Polygon(p, {{30.f, 16.f}, {65.f, 8.f}, {65.f, 18.f}, {30.f, 26.f}});
        return sdf::Union(heads, sdf::Union(stems, beam));
    });
}

Canvas iconPalette() {
    Canvas c = toolIcon([](Vec2 p) {
        float board = sdf::Ellipse(p, {40.f, 40.f}, 28.f, 25.f);
        board = sdf::Subtract(board, sdf::Circle(p, {54.f, 52.f}, 5.5f));
        return sdf::Subtract(board, sdf::Circle(p, {66.f, 60.f}, 10.f));
    });
    // Paint dots in colours that stay apart for colour-blind eyes too (blue, orange, yellow).
    const std::pair<Vec2, const char*> dots[] = {{{26.f, 36.f}, "#2F7DE1"},
                                                 {{38.f, 25.f}, "#F28C28"},
                                                 {{53.f, 29.f}, "#F4D03F"},
                                                 {{27.f, 51.f}, "#5E35B1"}};
    for (const auto& [at, hex] : dots)
        c.Fill([at = at](Vec2 p) { return sdf::Circle(p, at, 5.f); }, Rgba::Hex(hex));
    return c;
}

Canvas iconText() {
    return toolIcon([](Vec2 p) {
        // A large A beside a small one.
        auto letter = [&](Vec2 foot, float h, float w, float r) {
            Vec2 apex = foot + Vec2{w * 0.5f, -h};
            float legs = sdf::Union(capsule(p, foot, apex, r), capsule(p, foot + Vec2{w, 0.f}, apex, r));
            float bar =
                capsule(p, foot + Vec2{w * 0.25f, -h * 0.38f}, foot + Vec2{w * 0.75f, -h * 0.38f}, r * 0.9f);
            return sdf::Union(legs, bar);
        };
        return sdf::Union(letter({34.f, 64.f}, 46.f, 34.f, 4.2f), letter({10.f, 64.f}, 24.f, 18.f, 3.2f));
    });
}

Canvas iconStage() {
    return toolIcon([](Vec2 p) {
        float d = 1e9f;
        for (float x : {27.f, 53.f})
            for (float y : {27.f, 53.f}) d = sdf::Union(d, sdf::RoundBox(p, {x, y}, {11.f, 11.f}, 4.f));
        return d;
    });
}

Canvas iconRetry() {
    return toolIcon([](Vec2 p) {
        const Vec2 o{40.f, 42.f};
        const float from = 0.55f, radius = 22.f;
        const Vec2 tip = o + Vec2{std::sin(from), -std::cos(from)} * radius;
        const Vec2 along{-std::cos(from), -std::sin(from)};  // anticlockwise tangent
        const Vec2 out{std::sin(from), -std::cos(from)};
        auto tri = sdf::Inset(
            {tip + along * 13.f, tip - along * 3.f + out * 12.f, tip - along * 3.f - out * 12.f}, 1.5f);
        float head = sdf::Polygon(p, tri) - 1.5f;
        return sdf::Union(arc(p, o, radius, 5.f, from + 0.3f, 2.f * sdf::kPi - 0.05f), head);
    });
}

Canvas iconLanguage() {
    return toolIcon([](Vec2 p) {
        const Vec2 o{40.f, 40.f};
        float globe = sdf::Circle(p, o, 27.f);
        float lines = std::abs(sdf::Ellipse(p, o, 11.f, 27.f)) - 1.8f;
        lines = sdf::Union(lines, sdf::RoundBox(p, o, {30.f, 1.8f}, 0.f));
        lines = sdf::Union(lines, sdf::RoundBox(p, {40.f, 27.f}, {30.f, 1.6f}, 0.f));
        lines = sdf::Union(lines, sdf::RoundBox(p, {40.f, 53.f}, {30.f, 1.6f}, 0.f));
        lines = sdf::Union(lines, sdf::RoundBox(p, o, {1.8f, 30.f}, 0.f));
        return sdf::Subtract(globe, lines);
    });
}

Canvas iconInfo() {
    return toolIcon([](Vec2 p) {
        float disc = sdf::Circle(p, {40.f, 40.f}, 27.f);
        float glyph =
            sdf::Union(sdf::Circle(p, {40.f, 25.f}, 4.5f), sdf::RoundBox(p, {40.f, 47.f}, {4.f, 13.f}, 2.f));
        return sdf::Subtract(disc, glyph);
    });
}

Canvas iconMore() {
    return toolIcon([](Vec2 p) {
        // A game pad: a d-pad on the left and two buttons on the right cut out of the body.
        float body = sdf::SmoothUnion(
            sdf::RoundBox(p, {40.f, 40.f}, {28.f, 14.f}, 12.f),
            sdf::Union(sdf::Circle(p, {20.f, 50.f}, 12.f), sdf::Circle(p, {60.f, 50.f}, 12.f)), 6.f);
        float pad = sdf::Union(sdf::RoundBox(p, {24.f, 41.f}, {8.f, 2.6f}, 1.f),
                               sdf::RoundBox(p, {24.f, 41.f}, {2.6f, 8.f}, 1.f));
        float buttons = sdf::Union(sdf::Circle(p, {54.f, 37.f}, 3.6f), sdf::Circle(p, {61.f, 45.f}, 3.6f));
        return sdf::Subtract(body, sdf::Union(pad, buttons));
    });
}

Canvas iconShare() {
    return toolIcon([](Vec2 p) {
        const Vec2 a{56.f, 20.f}, b{24.f, 40.f}, c{56.f, 60.f};
        float nodes =
            sdf::Union(sdf::Circle(p, a, 9.f), sdf::Union(sdf::Circle(p, b, 9.f), sdf::Circle(p, c, 9.f)));
        float links = sdf::Union(capsule(p, a, b, 3.f), capsule(p, b, c, 3.f));
        return sdf::Union(nodes, links);
    });
}

Canvas iconCommunity() {
    return toolIcon([](Vec2 p) {
        auto person = [&](Vec2 head, float s) {
            float h = sdf::Circle(p, head, 8.f * s);
            float body = sdf::Intersect(sdf::Ellipse(p, head + Vec2{0.f, 26.f * s}, 15.f * s, 15.f * s),
                                        head.y + 26.f * s - p.y);
            return sdf::Union(h, body);
        };
        float back = person({54.f, 26.f}, 0.85f);
        float front = person({32.f, 30.f}, 1.f);
        // A thin gap keeps the two figures apart.
        return sdf::Union(sdf::Subtract(back, front - 3.f), front);
    });
}

Canvas iconCloud() {
    return toolIcon([](Vec2 p) {
        float puffs =
            sdf::Union(sdf::Circle(p, {29.f, 44.f}, 12.f),
                       sdf::Union(sdf::Circle(p, {44.f, 36.f}, 16.f), sdf::Circle(p, {57.f, 46.f}, 10.f)));
        float base = sdf::RoundBox(p, {42.f, 50.f}, {25.f, 8.f}, 8.f);
        return sdf::Union(puffs, base);
    });
}

Canvas iconShield() {
    return toolIcon([](Vec2 p) {
        // A shield with a tick cut out of it: privacy.
        float shield =
            sdf::SmoothUnion(sdf::RoundBox(p, {40.f, 28.f}, {22.f, 14.f}, 4.f),
                             sdf::Polygon(p, {{18.f, 34.f}, {62.f, 34.f}, {40.f, 68.f}}) - 2.f, 8.f);
        float tick = sdf::Union(capsule(p, {29.f, 40.f}, {37.f, 48.f}, 3.2f),
                                capsule(p, {37.f, 48.f}, {52.f, 31.f}, 3.2f));
        return sdf::Subtract(shield, tick);
    });
}

/// A chevron pointing left (`dir` -1) or right (+1).
Canvas chevron(float dir) {
    return toolIcon([dir](Vec2 p) {
        Vec2 tip{40.f + dir * 14.f, 40.f};
        return sdf::Union(capsule(p, tip, {40.f - dir * 10.f, 16.f}, 6.f),
                          capsule(p, tip, {40.f - dir * 10.f, 64.f}, 6.f));
    });
}
Canvas iconPrev() {
    return chevron(-1.f);
}
Canvas iconNext() {
    return chevron(1.f);
}

}  // namespace

const std::vector<UiArt::NamedIcon>& UiArt::ToolIcons() {
    static const std::vector<NamedIcon> icons = {
        {"Icon_Gift", iconGift},           {"Icon_Ranking", iconRanking},   {"Icon_Store", iconStore},
        {"Icon_Guide", iconGuide},         {"Icon_Joystick", iconJoystick}, {"Icon_Sound", iconSound},
        {"Icon_Music", iconMusic},         {"Icon_Palette", iconPalette},   {"Icon_Text", iconText},
        {"Icon_Stage", iconStage},         {"Icon_Retry", iconRetry},       {"Icon_Language", iconLanguage},
        {"Icon_Info", iconInfo},           {"Icon_More", iconMore},         {"Icon_Share", iconShare},
        {"Icon_Community", iconCommunity}, {"Icon_Cloud", iconCloud},       {"Icon_Shield", iconShield},
        {"Icon_Prev", iconPrev},           {"Icon_Next", iconNext},
    };
    return icons;
}

Canvas UiArt::GaugeBack() {
    Canvas c(64, 40);
    auto shape = [](Vec2 p) { return sdf::RoundBox(p, {32.f, 20.f}, {30.f, 16.f}, 16.f); };
    c.Fill(shape, Rgba::Hex("#3A4580"));  // the lit lower edge shows through below
    c.Fill([&](Vec2 p) { return shape(p - Vec2{0.f, -1.f}) + 1.5f; }, Rgba::Hex("#0A0E20"));
    c.Shade(
        [&](Vec2 p) {
            float d = shape(p) + 2.f;
            return 0.6f * sdf::Coverage(d) * sdf::SmoothStep(24.f, 6.f, p.y) *
                   (1.f - sdf::SmoothStep(0.f, 6.f, -d));
        },
        [](Vec2) { return Rgba::Hex("#000000"); });
    return c;
}

Canvas UiArt::GaugeFill() {
    Canvas c(64, 40);
    auto shape = [](Vec2 p) { return sdf::RoundBox(p, {32.f, 20.f}, {28.f, 14.f}, 14.f); };
    c.Fill(shape, Rgba::Hex("#1E8F4A"));
    c.Fill([&](Vec2 p) { return shape(p) + 1.5f; },
           [](Vec2 p) {
               return Rgba::Mix(Rgba::Hex("#7DF29B"), Rgba::Hex("#2DBE5E"), sdf::Clamp01((p.y - 6.f) / 28.f));
           });
    c.Shade(
        [](Vec2 p) {
            return 0.45f * sdf::Coverage(sdf::RoundBox(p, {32.f, 14.f}, {22.f, 4.f}, 4.f));
        },
        [](Vec2) { return kWhite; });
    return c;
}

Canvas UiArt::Toggle(bool on) {
    Canvas c(120, 68);
    auto track = [](Vec2 p) { return sdf::RoundBox(p, {60.f, 34.f}, {56.f, 30.f}, 30.f); };
    Rgba colour = on ? palette::kGreen : Rgba::Hex("#4A5278");
    c.Fill(track, colour.Deeper(0.45f));
    c.Fill([&](Vec2 p) { return track(p) + 2.5f; },
           [&](Vec2 p) {
               return Rgba::Mix(colour.Darker(0.18f), colour.Lighter(0.05f),
                                sdf::Clamp01((p.y - 6.f) / 56.f));
           });
    knob(c, {on ? 86.f : 34.f, 33.f}, 23.f);
    return c;
}

Canvas UiArt::SliderHandle() {
    Canvas c(60, 60);
    knob(c, {30.f, 29.f}, 24.f);
    c.Fill([](Vec2 p) { return sdf::Circle(p, {30.f, 29.f}, 8.f); }, palette::kGreen);
    return c;
}

Canvas UiArt::Circle() {
    Canvas c(64, 64);
    c.Fill([](Vec2 p) { return sdf::Circle(p, {32.f, 32.f}, 31.f); }, kWhite);
    return c;
}

Canvas UiArt::White() {
    Canvas c(4, 4);
    c.Fill([](Vec2) { return -1.f; }, kWhite);
    return c;
}

// ---- UIGame ----------------------------------------------------------------------------------------

Canvas UiArt::IconAddBall() {
    Canvas c(112, 112);
    const Vec2 o{50.f, 52.f};
    dropShadow(c, [&](Vec2 p) { return sdf::Circle(p, o, 37.f); });
    c.Fill([&](Vec2 p) { return sdf::Circle(p, o, 37.f); }, kInk);
    c.Fill([&](Vec2 p) { return sdf::Circle(p, o, 34.f); },
           [&](Vec2 p) {
               Vec2 q = (p - o) * (1.f / 34.f);
               float z = std::sqrt(std::max(0.f, 1.f - q.Dot(q)));
               float light = sdf::Clamp01(-q.x * 0.45f - q.y * 0.6f + z * 0.66f);
               return Rgba::Mix(Rgba::Hex("#9EABD6"), kWhite, sdf::SmoothStep(0.f, 0.85f, light));
           });
    c.Shade(
        [&](Vec2 p) {
            return 0.9f * sdf::Glow(sdf::Ellipse(p, o + Vec2{-12.f, -14.f}, 8.f, 5.f), 7.f);
        },
        [](Vec2) { return kWhite; });
    const Vec2 badge{82.f, 82.f};
    piece(
        c, [&](Vec2 p) { return sdf::Circle(p, badge, 20.f); }, palette::kGreen, 62.f, 102.f);
    c.Fill(
        [&](Vec2 p) {
            return sdf::Union(capsule(p, badge + Vec2{-10.f, 0.f}, badge + Vec2{10.f, 0.f}, 3.8f),
                              capsule(p, badge + Vec2{0.f, -10.f}, badge + Vec2{0.f, 10.f}, 3.8f));
        },
        kWhite);
    return c;
}

Canvas UiArt::IconLaser() {
    Canvas c(112, 112);
    const float y = 56.f;
    // The beam: a hot pink glow around a white core.
    c.Shade(
        [&](Vec2 p) {
            float d = capsule(p, {24.f, y}, {88.f, y}, 0.f);
            return 0.85f * sdf::Glow(d - 5.f, 16.f);
        },
        [](Vec2) { return Rgba::Hex("#FF3D7A"); });
    c.Fill([&](Vec2 p) { return capsule(p, {24.f, y}, {88.f, y}, 6.f); }, Rgba::Hex("#FF8FB5"));
    c.Fill([&](Vec2 p) { return capsule(p, {24.f, y}, {88.f, y}, 3.f); }, kWhite);
    // Emitters at both ends.
    for (float x : {18.f, 94.f}) {
        auto node = [&](Vec2 p) { return sdf::RoundBox(p, {x, y}, {12.f, 18.f}, 7.f); };
        dropShadow(c, node, 3.f, 4.f, 0.4f);
        piece(c, node, palette::kSteel, y - 18.f, y + 18.f);
        c.Fill([&](Vec2 p) { return sdf::Circle(p, {x, y}, 5.f); }, Rgba::Hex("#FF3D7A"));
        c.Fill([&](Vec2 p) { return sdf::Circle(p, {x - 1.f, y - 1.5f}, 2.f); }, kWhite);
    }
    twinkle(c, {56.f, y - 16.f}, 8.f);
    return c;
}

Canvas UiArt::IconMissile() {
    Canvas c(112, 112);
    const Vec2 o{56.f, 56.f};
    const float tilt = sdf::kPi / 4.f;  // pointing up and to the right
    auto local = [&](Vec2 p) { return (p - o).Rotated(-tilt); };
    auto body = [&](Vec2 p) {
        Vec2 q = local(p);
        // An ogive nose on a round-ended tube.
        return sdf::SmoothUnion(sdf::RoundBox(q, {0.f, 8.f}, {14.f, 22.f}, 10.f),
                                sdf::Ellipse(q, {0.f, -14.f}, 14.f, 28.f), 4.f);
    };
    auto flameShape = [&](Vec2 p, float k) {
        Vec2 q = local(p);
        return sdf::SmoothUnion(sdf::Circle(q, {0.f, 36.f}, 9.f * k),
                                sdf::Polygon(q, {{-8.f * k, 36.f}, {8.f * k, 36.f}, {0.f, 36.f + 22.f * k}}),
                                3.f);
    };
    c.Shade([&](Vec2 p) { return 0.6f * sdf::Glow(flameShape(p, 1.f), 8.f); },
            [](Vec2) { return Rgba::Hex("#FF9F1C"); });
    c.Fill([&](Vec2 p) { return flameShape(p, 1.f); }, Rgba::Hex("#FF9F1C"));
    c.Fill([&](Vec2 p) { return flameShape(p, 0.55f); }, Rgba::Hex("#FFE66D"));
    auto fins = [&](Vec2 p) {
        Vec2 q = local(p);
        float l = sdf::Polygon(q, {{-12.f, 4.f}, {-24.f, 30.f}, {-10.f, 28.f}});
        float r = sdf::Polygon(q, {{12.f, 4.f}, {24.f, 30.f}, {10.f, 28.f}});
        return sdf::Union(l, r) - 2.f;
    };
    dropShadow(c, [&](Vec2 p) { return sdf::Union(body(p), fins(p)); });
    piece(c, fins, palette::kRed, 40.f, 100.f);
    piece(c, body, Rgba::Hex("#EEF1F8"), 10.f, 100.f);
    // The red nose cone and the window.
    c.Fill([&](Vec2 p) { return sdf::Intersect(body(p) + 2.f, local(p).y + 22.f); }, palette::kRed);
    auto window = [&](Vec2 p) { return sdf::Circle(local(p), {0.f, -4.f}, 7.f); };
    c.Fill([&](Vec2 p) { return window(p) - 2.5f; }, kInk);
    c.Fill(window, [&](Vec2 p) {
        return Rgba::Mix(Rgba::Hex("#8FE6FF"), palette::kBlue, sdf::Clamp01(local(p).y / 8.f + 0.5f));
    });
    c.Fill([&](Vec2 p) { return sdf::Circle(local(p), {-2.5f, -7.f}, 2.2f); }, kWhite);
    return c;
}

Canvas UiArt::IconRewind() {
    Canvas c(112, 112);
    const Vec2 o{56.f, 58.f};
    const float from = 0.45f, to = 2.f * sdf::kPi - 0.1f;
    // The arrow head at the arc's start, pointing anticlockwise (up and to the left).
    const Vec2 tip = o + Vec2{std::sin(from), -std::cos(from)} * 32.f;
    const Vec2 along{-std::cos(from), -std::sin(from)};  // anticlockwise tangent
    const Vec2 out{std::sin(from), -std::cos(from)};
    const auto tri =
        sdf::Inset({tip + along * 16.f, tip - along * 4.f + out * 15.f, tip - along * 4.f - out * 15.f}, 2.f);
    auto head = [&](Vec2 p) { return sdf::Polygon(p, tri) - 2.f; };
    auto shape = [&](Vec2 p) { return sdf::Union(arc(p, o, 32.f, 8.f, from + 0.25f, to), head(p)); };
    dropShadow(c, shape);
    piece(c, shape, Rgba::Hex("#8A72F5"), 18.f, 98.f);
    // Clock hands inside the loop.
    c.Fill(
        [&](Vec2 p) {
            return sdf::Union(capsule(p, o, o + Vec2{0.f, -13.f}, 3.5f),
                              capsule(p, o, o + Vec2{9.f, 6.f}, 3.5f));
        },
        kWhite);
    return c;
}

Canvas UiArt::IconDown() {
    Canvas c(112, 112);
    const auto head = sdf::Inset({{30.f, 52.f}, {82.f, 52.f}, {56.f, 80.f}}, 3.f);
    auto arrow = [&](Vec2 p) {
        float shaft = sdf::RoundBox(p, {56.f, 36.f}, {9.f, 20.f}, 4.f);
        float tip = sdf::Polygon(p, head) - 3.f;
        return sdf::Union(shaft, tip);
    };
    auto bar = [](Vec2 p) { return sdf::RoundBox(p, {56.f, 92.f}, {34.f, 6.f}, 6.f); };
    dropShadow(c, [&](Vec2 p) { return sdf::Union(arrow(p), bar(p)); });
    piece(c, bar, palette::kWhite.Darker(0.05f), 86.f, 98.f);
    piece(c, arrow, Rgba::Hex("#35C7E8"), 16.f, 80.f);
    return c;
}

Canvas UiArt::IconSpeed() {
    Canvas c(112, 112);
    auto chevron = [](Vec2 p, float x) {
        std::vector<Vec2> v = {{x, 24.f},        {x + 30.f, 56.f}, {x, 88.f},
                               {x - 12.f, 88.f}, {x + 14.f, 56.f}, {x - 12.f, 24.f}};
        return sdf::Polygon(p, v) - 3.f;
    };
    auto shape = [&](Vec2 p) { return sdf::Union(chevron(p, 30.f), chevron(p, 62.f)); };
    dropShadow(c, shape);
    c.Fill([&](Vec2 p) { return shape(p) - 3.f; }, kInk);
    c.Fill(shape, [](Vec2 p) {
        return Rgba::Mix(Rgba::Hex("#FFE15A"), Rgba::Hex("#FF9A1F"), sdf::Clamp01((p.y - 22.f) / 68.f));
    });
    c.Shade([&](Vec2 p) { return 0.3f * sdf::Coverage(shape(p) + 2.f) * sdf::SmoothStep(56.f, 24.f, p.y); },
            [](Vec2) { return kWhite; });
    return c;
}

Canvas UiArt::WarningBar() {
    Canvas c(64, 40);
    c.Shade(
        [](Vec2 p) {
            float dy = std::abs(p.y - 20.f);
            float ends = sdf::SmoothStep(0.f, 16.f, p.x) * sdf::SmoothStep(64.f, 48.f, p.x);
            return ends * (0.9f * std::exp(-dy * dy / 60.f) + 0.25f * (1.f - sdf::SmoothStep(0.f, 20.f, dy)));
        },
        [](Vec2) { return Rgba::Hex("#FF3B5C"); });
    c.Shade(
        [](Vec2 p) {
            float ends = sdf::SmoothStep(0.f, 16.f, p.x) * sdf::SmoothStep(64.f, 48.f, p.x);
            return ends * sdf::Coverage(std::abs(p.y - 20.f) - 1.8f);
        },
        [](Vec2) { return Rgba::Hex("#FFD6DE"); });
    return c;
}

// ---- UIRank ----------------------------------------------------------------------------------------

Canvas UiArt::Medal(int place, const DigitArt& digits) {
    Canvas c(112, 128);
    Rgba metal = place == 1 ? palette::kGold : place == 2 ? Rgba::Hex("#D5DCE8") : Rgba::Hex("#E0945A");
    Rgba deep = place == 1 ? palette::kGoldDeep : place == 2 ? Rgba::Hex("#7F8AA3") : Rgba::Hex("#9A5628");
    // Ribbon straps behind the medal.
    auto strap = [](Vec2 p, float sx) {
        std::vector<Vec2> v = {{56.f - sx * 28.f, 4.f},
                               {56.f - sx * 6.f, 4.f},
                               {56.f + sx * 18.f, 64.f},
                               {56.f - sx * 4.f, 64.f}};
        return sdf::Polygon(p, v) - 1.f;
    };
    piece(
        c, [&](Vec2 p) { return strap(p, 1.f); }, palette::kBlue, 4.f, 64.f, 2.5f);
    piece(
        c, [&](Vec2 p) { return strap(p, -1.f); }, palette::kRed, 4.f, 64.f, 2.5f);
    const Vec2 o{56.f, 82.f};
    auto disc = [&](Vec2 p) { return sdf::Circle(p, o, 40.f); };
    dropShadow(c, disc);
    TileStyle s = flatStyle(metal);
    s.rim = 4.f;
    s.rimDarken = 0.4f;
    s.shadow = 0.f;
    Tile::Paint(c, disc, s, 42.f, 122.f);
    c.Fill([&](Vec2 p) { return std::abs(sdf::Circle(p, o, 30.f)) - 1.5f; }, deep.WithAlpha(0.55f));
    digits.Draw(c, place, o + Vec2{0.f, 1.f}, 32.f, kWhite, deep.Darker(0.35f), 3.f);
    twinkle(c, o + Vec2{-24.f, -26.f}, 8.f, 0.9f);
    return c;
}

Canvas UiArt::RankFrame() {
    Canvas c(96, 96);
    auto shape = [](Vec2 p) { return sdf::RoundBox(p, {48.f, 47.f}, {44.f, 43.f}, 24.f); };
    dropShadow(c, shape, 2.f, 4.f, 0.45f);
    c.Fill(shape, Rgba::Hex("#5866B0"));
    c.Fill([&](Vec2 p) { return shape(p) + 3.f; },
           [](Vec2 p) {
               return Rgba::Mix(Rgba::Hex("#2E3870"), Rgba::Hex("#252E5E"), sdf::Clamp01((p.y - 6.f) / 84.f));
           });
    c.Shade(
        [&](Vec2 p) {
            float d = shape(p) + 3.f;
            return 0.25f * sdf::Coverage(d) * (1.f - sdf::SmoothStep(0.f, 3.f, -d)) *
                   sdf::SmoothStep(40.f, 6.f, p.y);
        },
        [](Vec2) { return kWhite; });
    return c;
}

}  // namespace content
