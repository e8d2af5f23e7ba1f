/*
 * Paints the plain, triangular, round, fixed and target block pictures from signed distance
 * functions, which are negative inside a shape. shapeOf picks an outline, Tile::Paint lays the
 * shaded tile in it, and the fixed and target blocks add layers on top. Later layers cover earlier
 * ones, so the order of the Fill and Shade calls is part of each design. Here y grows downwards,
 * and sampling a shape at p minus an offset moves it by that offset, which is how drop shadows are
 * made.
 */
#include "BlockArt.h"

#include <functional>

#include "Palette.h"
#include "Tile.h"

namespace content {

namespace {
constexpr float kS = static_cast<float>(BlockArt::kSize);
constexpr float kMargin = 6.f;   // gap to the neighbouring block, per side
constexpr float kCorner = 24.f;  // corner rounding of square blocks
const Vec2 kCentre{kS * 0.5f, kS * 0.5f};

// Half the side is 78 - 6 = 72 pixels, so the square spans 6 to 150 of the cell's 156.
float squareShape(Vec2 p) {
    return sdf::RoundBox(p, kCentre, {kS * 0.5f - kMargin, kS * 0.5f - kMargin}, kCorner);
}

/// The outline of a kind, as a distance function.
std::function<float(Vec2)> shapeOf(int kind) {
    // The radius is 72, so the circle touches the same four sides as the square block.
    if (kind == 1204) return [](Vec2 p) { return sdf::Circle(p, kCentre, kS * 0.5f - kMargin); };
    if (kind >= 1200 && kind <= 1203) {
        // The name gives the filled corner; the right angle sits there.
        const Vec2 tl{0.f, 0.f}, tr{kS, 0.f}, bl{0.f, kS}, br{kS, kS};
        // With y down, the right angle is at the bottom left for 1200, bottom right for 1201, top
        // right for 1202 and top left for 1203.
        std::vector<Vec2> tri = kind == 1200   ? std::vector<Vec2>{tl, bl, br}
                                : kind == 1201 ? std::vector<Vec2>{bl, br, tr}
                                : kind == 1202 ? std::vector<Vec2>{br, tr, tl}
                                               : std::vector<Vec2>{tr, tl, bl};
        const float round = 16.f;
        // The triangle shrinks by 6 + 16 = 22 pixels and the 16 subtracted below grow it back with
        // rounded corners, so its straight sides end 6 pixels from the cell's edge.
        auto inner = sdf::Inset(tri, kMargin + round);
        // Captured by value, because the returned function outlives these locals.
        return [inner, round](Vec2 p) { return sdf::Polygon(p, inner) - round; };
    }
    // Kind 1100 lands here, and so does a kind with no shape of its own.
    return squareShape;
}

TileStyle rampStyle(int index) {
    TileStyle s;
    s.base = palette::Block(index);
    // Warm faces are brighter: keep the number readable with a touch more depth.
    s.rimDarken = index >= 3 && index <= 5 ? 0.40f : 0.45f;
    return s;
}
/// Four domed rivets, `inset` from the centre along both axes.
void rivets(Canvas& c, float inset, float radius) {
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
            Vec2 r = kCentre + Vec2{sx * inset, sy * inset};
            // A slightly larger dark disc, 1.5 pixels lower, stays visible under the rivet as its
            // shadow.
            c.Fill(
                [&](Vec2 p) {
                    return sdf::Circle(p, r + Vec2{0.f, 1.5f}, radius + 0.5f);
                },
                Rgba::Hex("#3E4556"));
            c.Fill([&](Vec2 p) { return sdf::Circle(p, r, radius); },
                   [&](Vec2 p) {
                       return Rgba::Mix(Rgba::Hex("#E8ECF3"), Rgba::Hex("#7F889C"),
                                        sdf::Clamp01((p.y - r.y + radius) / (2.f * radius)));
                   });
            // The glint scales with the rivet: radius 6 gives a 1.8 pixel dot, moved up and to the
            // left.
            const float glint = radius * 0.3f;
            c.Fill(
                [&](Vec2 p) {
                    return sdf::Circle(p, r - Vec2{glint, glint * 1.1f}, glint);
                },
                Rgba::Hex("#FFFFFF").WithAlpha(0.8f));
        }
}
}  // namespace

Canvas BlockArt::Ramp(int kind, int index) {
    Canvas c(kSize, kSize);
    auto shape = shapeOf(kind);
    Tile::Paint(c, shape, rampStyle(index), kMargin, kS - kMargin);
    return c;
}

Canvas BlockArt::Fix() {
    Canvas c(kSize, kSize);
    TileStyle s;
    s.base = palette::kSteel;
    s.rimDarken = 0.55f;
    s.gloss = 0.10f;
    Tile::Paint(c, squareShape, s, kMargin, kS - kMargin);
    // An inset plate with a groove, brushed with fine horizontal lines.
    const Vec2 plateHalf{kS * 0.5f - 30.f, kS * 0.5f - 30.f};
    auto plate = [&](Vec2 p) { return sdf::RoundBox(p, kCentre, plateHalf, 10.f); };
    // The dark copy sits 1.5 pixels higher, so a thin line of it shows above the plate and makes
    // the edge look sunk.
    c.Fill([&](Vec2 p) { return plate(p - Vec2{0.f, -1.5f}); }, Rgba::Hex("#5D6579"));
    c.Fill(plate, [&](Vec2 p) {
        float t = (p.y - (kCentre.y - plateHalf.y)) / (2.f * plateHalf.y);
        // The inner sine bends the lines a little along x. Adding 0.035 below keeps the lightening
        // between 0 and 0.07, so the brushing never darkens the plate.
        float brushed = 0.035f * std::sin(p.y * 2.1f + std::sin(p.x * 0.05f) * 2.f);
        return Rgba::Mix(Rgba::Hex("#8E98AC"), Rgba::Hex("#747D92"), sdf::Clamp01(t))
            .Lighter(brushed + 0.035f);
    });
    c.Fill([&](Vec2 p) { return std::abs(plate(p)) - 0.8f; }, Rgba::Hex("#B9C1D1").WithAlpha(0.55f));
    // A diagonal brace across the plate reads as "solid".
    auto brace = [&](Vec2 p) {
        float a =
            sdf::Segment(p, kCentre - plateHalf + Vec2{8.f, 8.f}, kCentre + plateHalf - Vec2{8.f, 8.f}) - 7.f;
        float b = sdf::Segment(p, {kCentre.x + plateHalf.x - 8.f, kCentre.y - plateHalf.y + 8.f},
                               {kCentre.x - plateHalf.x + 8.f, kCentre.y + plateHalf.y - 8.f}) -
                  7.f;
        // The two bars form a cross, cut off 2 pixels inside the plate's edge.
        return sdf::Intersect(sdf::Union(a, b), plate(p) + 2.f);
    };
    c.Fill([&](Vec2 p) { return brace(p - Vec2{0.f, 2.f}); }, Rgba::Hex("#4A5164").WithAlpha(0.8f));
    c.Fill(brace, [&](Vec2 p) {
        // The plate runs from y 30 to 126, and the brace stays within it, so this ratio stays
        // between 0 and 1 without a clamp.
        return Rgba::Mix(Rgba::Hex("#AEB7C8"), Rgba::Hex("#8A93A7"), (p.y - 30.f) / 96.f);
    });
    // The centres lie 19 pixels from the cell's edges, in the corners outside the plate.
    // FixFrame's rivets use the same positions: 78 - 6 - 13 is also 59.
    rivets(c, kS * 0.5f - 19.f, 6.f);
    return c;
}

Canvas BlockArt::FixFrame() {
    Canvas c(kSize, kSize);
    // Being constexpr lets the lambdas below use it without a capture.
    constexpr float kRim = 11.f;
    // The rim: the block's own outline, a band of brushed steel inside it.
    auto rim = [](Vec2 p) { return std::abs(squareShape(p) + kRim * 0.5f) - kRim * 0.5f; };
    // Painted before the rim, which then covers the outer half of this line and leaves about 1.6
    // pixels of shadow on the face side.
    c.Fill([&](Vec2 p) { return sdf::Intersect(std::abs(squareShape(p) + kRim) - 1.6f, squareShape(p)); },
           Rgba::Hex("#2F3544").WithAlpha(0.55f));  // a soft shadow where the rim meets the face
    c.Fill(rim, [](Vec2 p) {
        float t = sdf::Clamp01((p.y - kMargin) / (kS - 2.f * kMargin));
        float brushed = 0.03f * std::sin(p.x * 1.7f + p.y * 0.4f);
        return Rgba::Mix(Rgba::Hex("#D5DBE6"), Rgba::Hex("#7B8499"), t).Lighter(brushed);
    });
    c.Fill([](Vec2 p) { return std::abs(squareShape(p)) - 0.9f; }, Rgba::Hex("#3E4556").WithAlpha(0.9f));
    c.Fill([](Vec2 p) { return std::abs(squareShape(p) + kRim) - 0.7f; },
           Rgba::Hex("#F2F5FA").WithAlpha(0.5f));
    rivets(c, kS * 0.5f - kMargin - 13.f, 5.5f);
    return c;
}

Canvas BlockArt::Target() {
    // Painted first, so the tile covers the glow inside the outline and leaves it in the margin.
    Canvas c(kSize, kSize);
    // A warm glow around the block, inside the cell's margin.
    c.Shade([](Vec2 p) { return 0.55f * sdf::Glow(squareShape(p), kMargin + 1.f); },
            [](Vec2) { return Rgba::Hex("#FFD45A"); });
    TileStyle s;
    s.base = palette::kGold;
    s.rimDarken = 0.38f;
    s.shadow = 0.f;
    Tile::Paint(c, squareShape, s, kMargin, kS - kMargin);
    // Bullseye rings: deep orange and cream, a red centre under the number.
    const float rings[] = {54.f, 44.f, 34.f, 24.f};
    const Rgba colours[] = {Rgba::Hex("#E06A12"), Rgba::Hex("#FFF1C4"), Rgba::Hex("#E9471E"),
                            Rgba::Hex("#FFF1C4")};
    // This disc reaches 57 pixels below the centre and the largest ring 54, so a crescent of
    // shadow shows underneath.
    c.Fill(
        [](Vec2 p) {
            return sdf::Circle(p, kCentre + Vec2{0.f, 2.f}, 55.f);
        },
        Rgba::Hex("#9C4B08").WithAlpha(0.45f));
    // Largest first: each smaller disc covers the middle of the one before and leaves a band 10
    // pixels wide.
    for (int i = 0; i < 4; ++i)
        c.Fill(
            [&](Vec2 p) { return sdf::Circle(p, kCentre, rings[i]); },
            [&](Vec2 p) { return colours[i].Lighter(0.18f * sdf::Clamp01((kCentre.y - p.y) / rings[i])); });
    c.Fill([](Vec2 p) { return sdf::Circle(p, kCentre, 15.f); }, Rgba::Hex("#D8261A"));
    c.Shade(
        [](Vec2 p) {
            return 0.35f * sdf::Coverage(sdf::Ellipse(p, kCentre + Vec2{0.f, -22.f}, 40.f, 20.f));
        },
        [](Vec2) {
            return Rgba{1.f, 1.f, 1.f, 1.f};
        });
    return c;
}

}  // namespace content
