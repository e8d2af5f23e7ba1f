/*
 * Paints the pictures of the special blocks, the overlays laid on other blocks and the items that
 * are not blocks. Most methods start a clear canvas, lay a tile if the picture is a full block,
 * and put marks on top; overlays skip the tile so that what lies beneath shows through. Shapes are
 * signed distances, negative inside, in pixels with y down, and joining them with Union or a
 * minimum makes one shape with one outline. Later calls paint over earlier ones, so their order
 * matters.
 */
#include "KindArt.h"

#include <array>
#include <cmath>
#include <functional>

#include "Palette.h"
#include "Tile.h"
#include "stage/field/ArtShapes.h"
#include "stage/field/TetraShapes.h"

namespace content {

namespace {
constexpr float kS = static_cast<float>(KindArt::kSize);
constexpr float kMargin = 6.f;
constexpr float kCorner = 24.f;
const Vec2 kC{kS * 0.5f, kS * 0.5f};
const Rgba kInk = Rgba::Hex("#10142A");
const Rgba kWhite = Rgba::Hex("#FFFFFF");

// Spans 6 to 150 of the 156 pixels. Tiles and overlays share it, which is what makes an overlay
// line up with the block under it.
float square(Vec2 p) {
    return sdf::RoundBox(p, kC, {kS * 0.5f - kMargin, kS * 0.5f - kMargin}, kCorner);
}

void tile(Canvas& c, const Rgba& base, float gloss = 0.14f) {
    TileStyle s;
    s.base = base;
    s.gloss = gloss;
    Tile::Paint(c, square, s, kMargin, kS - kMargin);
}

/// A mark with a dark outline of `outline` pixels around it.
template <class Shape>
void mark(Canvas& c, Shape shape, const Rgba& colour, float outline = 3.f) {
    // Subtracting the outline width grows the shape by that much. This has to come first, since
    // the fill then covers its middle and leaves a dark border.
    c.Fill([&](Vec2 p) { return shape(p) - outline; }, kInk.WithAlpha(0.85f));
    c.Fill(shape, colour);
}

/// Pair colours and shapes: 1 circle, 2 triangle, 3 square, 4 diamond, 5 star.
const std::array<const char*, 5> kPairColours = {"#3B8FF0", "#F6C933", "#A66BFF", "#2EC4C9", "#FF7AB8"};

// Gives the symbol that links a key to its lock. The factors on r even out the apparent sizes: for
// r = 14 the square is 11.9 from centre to side, while the diamond's corners are 16.1 away and the
// star's tips 17.5. A pair outside 1 to 4 gets the star.
float pairShape(int pair, Vec2 p, Vec2 c, float r) {
    switch (pair) {
        case 1:
            return sdf::Circle(p, c, r);
        case 2:
            return sdf::Polygon(p,
                                sdf::RegularPoints(c + Vec2{0.f, r * 0.15f}, r * 1.2f, 3, -sdf::kPi * 0.5f));
        case 3:
            return sdf::RoundBox(p, c, {r * 0.85f, r * 0.85f}, 2.f);
        case 4:
            return sdf::Polygon(p, sdf::RegularPoints(c, r * 1.15f, 4, -sdf::kPi * 0.5f));
        default:
            return sdf::Polygon(p, sdf::StarPoints(c, r * 1.25f, r * 0.55f, 5, -sdf::kPi * 0.5f));
    }
}

// Draws from a to the tip b. The two points must differ, because the direction is divided by their
// distance. The shaft stops where the head begins, and the head is 1.5 times as wide as it is
// long, so a head of 16 is 24 wide.
float arrow(Vec2 p, Vec2 a, Vec2 b, float width, float head) {
    Vec2 d = b - a;
    float len = d.Length();
    Vec2 u = d * (1.f / len);
    Vec2 n{-u.y, u.x};
    float shaft = sdf::Segment(p, a, b - u * head) - width * 0.5f;
    std::vector<Vec2> tip = {b, b - u * head + n * head * 0.75f, b - u * head - n * head * 0.75f};
    return sdf::Union(shaft, sdf::Polygon(p, tip));
}
/// A double-headed arrow between a and b.
float arrow2(Vec2 p, Vec2 a, Vec2 b, float width, float head) {
    // Two arrows leave the midpoint, so each has half the length, and that half must be longer
    // than the head.
    Vec2 m = (a + b) * 0.5f;
    return sdf::Union(arrow(p, m, a, width, head), arrow(p, m, b, width, head));
}

// s sets the size. The body reaches from 0.25 s above c to 0.95 s below it, and the ring is
// centred on the body's top edge, so its upper half stands out as the shackle.
float padlock(Vec2 p, Vec2 c, float s) {
    float body = sdf::RoundBox(p, c + Vec2{0.f, s * 0.35f}, {s * 0.8f, s * 0.6f}, s * 0.15f);
    float ring = std::abs(sdf::Circle(p, c - Vec2{0.f, s * 0.25f}, s * 0.52f)) - s * 0.14f;
    // Cuts the ring off 0.1 s below c. The cut lies inside the body, so it does not show.
    ring = sdf::Intersect(ring, (c.y + s * 0.1f) - p.y > 0.f ? -1.f : p.y - (c.y + s * 0.1f));
    return sdf::Union(body, ring);
}
}  // namespace

Canvas KindArt::Key(int pair) {
    Canvas c(kSize, kSize);
    // pair counts from 1, so it must be 1 to 5 here and in LockOverlay. Both take colour and
    // symbol from the same sources, which keeps a key and its lock alike.
    tile(c, Rgba::Hex(kPairColours[static_cast<size_t>(pair - 1)]));
    // A golden key across the upper half, bow to the left.
    auto key = [](Vec2 p) {
        float bow = std::abs(sdf::Circle(p, {44.f, 48.f}, 17.f)) - 6.f;
        float shaft = sdf::RoundBox(p, {86.f, 48.f}, {30.f, 5.f}, 2.f);
        float bit1 = sdf::RoundBox(p, {104.f, 60.f}, {4.f, 9.f}, 1.f);
        float bit2 = sdf::RoundBox(p, {116.f, 58.f}, {4.f, 7.f}, 1.f);
        return sdf::Union(sdf::Union(bow, shaft), sdf::Union(bit1, bit2));
    };
    mark(c, key, palette::kGold);
    mark(
        c,
        [pair](Vec2 p) {
            return pairShape(pair, p, {118.f, 118.f}, 14.f);
        },
        kWhite, 3.5f);
    return c;
}

Canvas KindArt::LockOverlay(int pair) {
    Canvas c(kSize, kSize);
    // A dark veil, 2 pixels inside the block's outline, dims the picture underneath but leaves it
    // visible.
    c.Fill([](Vec2 p) { return square(p) + 2.f; }, kInk.WithAlpha(0.45f));
    mark(
        c,
        [](Vec2 p) {
            return padlock(p, kC - Vec2{0.f, 6.f}, 34.f);
        },
        Rgba::Hex(kPairColours[static_cast<size_t>(pair - 1)]).Lighter(0.15f), 4.f);
    // The symbol sits 14 pixels below the padlock's centre, which puts it on the body and not on
    // the shackle.
    c.Fill([pair](Vec2 p) { return pairShape(pair, p, kC + Vec2{0.f, 8.f}, 11.f); }, kWhite);
    return c;
}

Canvas KindArt::OpenLock(int line) {
    Canvas c(kSize, kSize);
    tile(c, Rgba::Hex("#5A6278"), 0.08f);
    // A door frame and n pips laid out like a die (3 x 3).
    c.Fill(
        [](Vec2 p) {
            return std::abs(sdf::RoundBox(p, kC, {50.f, 50.f}, 10.f)) - 2.f;
        },
        Rgba::Hex("#2C3246"));
    // The entry for n lists n cells of the grid, numbered row by row from the top left, so 4 is
    // the middle. Entry 0 is empty and draws no pips.
    static const std::array<std::vector<int>, 10> layouts = {std::vector<int>{},
                                                             {4},
                                                             {0, 8},
                                                             {0, 4, 8},
                                                             {0, 2, 6, 8},
                                                             {0, 2, 4, 6, 8},
                                                             {0, 2, 3, 5, 6, 8},
                                                             {0, 2, 3, 4, 5, 6, 8},
                                                             {0, 1, 2, 3, 5, 6, 7, 8},
                                                             {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    // line is clamped to the table. Cell 5, for example, is column 2 and row 1, which puts its pip
    // at x 78 + 30 = 108 and y 78.
    for (int cell : layouts[static_cast<size_t>(std::clamp(line, 0, 9))]) {
        Vec2 at{kC.x + static_cast<float>(cell % 3 - 1) * 30.f,
                kC.y + static_cast<float>(cell / 3 - 1) * 30.f};
        mark(
            c, [at](Vec2 p) { return sdf::Circle(p, at, 9.f); }, Rgba::Hex("#FFE08A"), 2.5f);
    }
    return c;
}

Canvas KindArt::Countdown(int index) {
    Canvas c(kSize, 36);
    int n = index + 1;
    // Up to eight chevrons stand 16 pixels apart. From nine on the spacing shrinks so that the row
    // still fits the width: ten stand 13 apart.
    float step = std::min(16.f, 130.f / static_cast<float>(n));
    // Centres the row: three chevrons stand at x 62, 78 and 94.
    float x0 = kC.x - step * static_cast<float>(n - 1) * 0.5f;
    for (int i = 0; i < n; ++i) {
        float x = x0 + step * static_cast<float>(i);
        auto chevron = [x](Vec2 p) {
            return sdf::Union(sdf::Segment(p, {x - 6.f, 12.f}, {x, 22.f}),
                              sdf::Segment(p, {x, 22.f}, {x + 6.f, 12.f})) -
                   2.5f;
        };
        mark(c, chevron, Rgba::Hex("#FFE08A"), 2.f);
    }
    return c;
}

Canvas KindArt::Ghost(bool even, bool locked) {
    Canvas c(kSize, kSize);
    Rgba face = Rgba::Hex("#C9B8FF");
    auto ghost = [](Vec2 p) {
        float head = sdf::Circle(p, {78.f, 62.f}, 40.f);
        float body = sdf::RoundBox(p, {78.f, 92.f}, {40.f, 30.f}, 2.f);
        float waves = 1e9f;
        // Four touching circles along the lower edge, from x 38 to 118, are cut out of the body to
        // give it a wavy hem.
        for (int i = 0; i < 4; ++i) waves = std::min(waves, sdf::Circle(p, {48.f + i * 20.f, 124.f}, 10.f));
        return sdf::Subtract(sdf::Union(head, body), waves);
    };
    if (!locked) {
        tile(c, Rgba::Hex("#6C54C8"));
        mark(c, ghost, face, 3.f);
    } else {
        // The ghost state: only a dashed outline of the block and a faint ghost.
        c.Shade(
            [](Vec2 p) {
                float d = std::abs(square(p) + 3.f) - 2.5f;
                // The angle round the centre times 12 makes the sine positive on twelve stretches
                // of a full turn, and those become the dashes.
                float along = std::atan2(p.y - kC.y, p.x - kC.x) * 12.f;
                return sdf::Coverage(d) * (std::sin(along) > 0.f ? 0.9f : 0.f);
            },
            [&](Vec2) { return face; });
        c.Shade([&](Vec2 p) { return 0.35f * sdf::Coverage(ghost(p)); }, [&](Vec2) { return face; });
    }
    // Eyes: EVEN two, ODD one; dark on the solid ghost, light on the faint one.
    Rgba eye = locked ? kWhite.WithAlpha(0.8f) : kInk;
    const std::vector<Vec2> eyes =
        even ? std::vector<Vec2>{{64.f, 64.f}, {92.f, 64.f}} : std::vector<Vec2>{{78.f, 64.f}};
    for (Vec2 e : eyes) c.Fill([e](Vec2 p) { return sdf::Ellipse(p, e, 6.f, 9.f); }, eye);
    return c;
}

Canvas KindArt::Shutter(bool closed) {
    Canvas c(kSize, kSize);
    if (!closed) {
        tile(c, Rgba::Hex("#3FA7A0"));
        // The rolled-up shutter: a steel box along the top edge.
        c.Fill(
            [](Vec2 p) {
                return sdf::RoundBox(p, {78.f, 24.f}, {62.f, 12.f}, 6.f);
            },
            Rgba::Hex("#2C3246"));
        // Slightly smaller than the dark box before it, which stays visible as a border.
        c.Fill([](Vec2 p) { return sdf::RoundBox(p, {78.f, 22.f}, {60.f, 9.f}, 5.f); }, palette::kSteel);
        return c;
    }
    TileStyle s;
    s.base = palette::kSteel;
    s.rimDarken = 0.5f;
    Tile::Paint(c, square, s, kMargin, kS - kMargin);
    // Six grooves at y 24, 44 and so on to 124. Each is a dark line with a thin light one 3 pixels
    // below it, and the intersection ends both 6 pixels inside the block's outline.
    for (int i = 0; i < 6; ++i) {
        float y = 24.f + i * 20.f;
        c.Fill([y](Vec2 p) { return sdf::Intersect(std::abs(p.y - y) - 1.8f, square(p) + 6.f); },
               Rgba::Hex("#4A5164"));
        c.Fill([y](Vec2 p) { return sdf::Intersect(std::abs(p.y - y - 3.f) - 1.f, square(p) + 6.f); },
               Rgba::Hex("#D5DBE6").WithAlpha(0.7f));
    }
    return c;
}

Canvas KindArt::ChainOverlay() {
    Canvas c(kSize, kSize);
    auto links = [](Vec2 p, Vec2 a, Vec2 b) {
        float d = 1e9f;
        Vec2 u = (b - a) * (1.f / (b - a).Length());
        float angle = std::atan2(u.y, u.x);
        // Seven links, with the first and last centred on the end points. Every second one is
        // turned a quarter, so the links alternate between lying along the chain and across it.
        for (int i = 0; i <= 6; ++i) {
            Vec2 m = a + (b - a) * (static_cast<float>(i) / 6.f);
            // Rotating the point back by the chain's angle lets one upright ellipse formula serve
            // both diagonals.
            Vec2 q = (p - m).Rotated(-angle - (i % 2 ? sdf::kPi * 0.5f : 0.f));
            float ring = std::abs(sdf::Ellipse(q + m, m, 14.f, 8.f)) - 3.5f;
            d = std::min(d, ring);
        }
        return d;
    };
    auto both = [&](Vec2 p) {
        return std::min(links(p, {14.f, 14.f}, {142.f, 142.f}), links(p, {142.f, 14.f}, {14.f, 142.f}));
    };
    mark(c, both, Rgba::Hex("#C7CEDC"), 2.5f);
    return c;
}

Canvas KindArt::RangeFace(bool heal) {
    Canvas c(kSize, kSize);
    if (heal) {
        tile(c, Rgba::Hex("#E6FFF0"));
        // The pluses stay in the corners and leave the middle of the block free.
        for (Vec2 at : {Vec2{34.f, 34.f}, Vec2{122.f, 34.f}, Vec2{34.f, 122.f}, Vec2{122.f, 122.f}})
            mark(
                c,
                [at](Vec2 p) {
                    return sdf::Union(sdf::RoundBox(p, at, {10.f, 3.5f}, 1.f),
                                      sdf::RoundBox(p, at, {3.5f, 10.f}, 1.f));
                },
                Rgba::Hex("#27B36A"), 2.f);
    } else {
        tile(c, Rgba::Hex("#3A3F55"));
        mark(
            c, [](Vec2 p) { return sdf::Polygon(p, sdf::StarPoints(kC, 46.f, 26.f, 10)); },
            Rgba::Hex("#FF8A3D"), 3.f);
    }
    return c;
}

Canvas KindArt::RangeMark(int range, bool heal) {
    Canvas c(kSize, kSize);
    Rgba colour = heal ? Rgba::Hex("#27B36A") : Rgba::Hex("#FFD45A");
    auto h = [](Vec2 p) { return arrow2(p, {14.f, 78.f}, {142.f, 78.f}, 6.f, 16.f); };
    auto v = [](Vec2 p) { return arrow2(p, {78.f, 14.f}, {78.f, 142.f}, 6.f, 16.f); };
    // 1 is the row, 2 the column, 3 both, and other values mean all around.
    switch (range) {
        case 1:
            mark(c, h, colour, 2.5f);
            break;
        case 2:
            mark(c, v, colour, 2.5f);
            break;
        case 3:
            // The two arrows are joined before they are marked. Two separate marks would draw the
            // second one's dark outline across the first.
            mark(
                c, [&](Vec2 p) { return std::min(h(p), v(p)); }, colour, 2.5f);
            break;
        default:
            // Around: eight arrowheads pointing out from the centre.
            mark(
                c,
                [](Vec2 p) {
                    float d = 1e9f;
                    // The directions are 45 degrees apart. The tips are 68 pixels from the centre,
                    // so the diagonal ones reach only about 48 along each axis.
                    for (int i = 0; i < 8; ++i) {
                        Vec2 u = Vec2{1.f, 0.f}.Rotated(sdf::kPi * 0.25f * static_cast<float>(i));
                        d = std::min(d, arrow(p, kC + u * 44.f, kC + u * 68.f, 5.f, 12.f));
                    }
                    return d;
                },
                colour, 2.f);
            break;
    }
    return c;
}

Canvas KindArt::Rocket() {
    Canvas c(60, 100);
    auto body = [](Vec2 p) {
        float hull = sdf::Ellipse(p, {30.f, 46.f}, 13.f, 34.f);
        float fins = sdf::Polygon(p, {{30.f, 60.f}, {50.f, 86.f}, {10.f, 86.f}});
        return sdf::Union(hull, fins);
    };
    // The parts go from back to front: a dark, grown copy of the body as outline, then the body,
    // the window and the flame, which overlaps the lower edge of the fins.
    c.Fill([&](Vec2 p) { return body(p) - 2.5f; }, kInk);
    c.Fill(body, Rgba::Hex("#ECEFF6"));
    c.Fill([](Vec2 p) { return sdf::Circle(p, {30.f, 36.f}, 6.f); }, Rgba::Hex("#3B8FF0"));
    c.Fill([](Vec2 p) { return sdf::Ellipse(p, {30.f, 92.f}, 6.f, 8.f); }, Rgba::Hex("#FFA534"));
    return c;
}

Canvas KindArt::RocketBlock() {
    Canvas c(kSize, kSize);
    tile(c, Rgba::Hex("#2F4FA8"));
    Canvas rocket = Rocket();
    // The offset centres the 60 pixel wide picture, scaled by 0.9, 34 pixels right of the middle.
    // It covers x 85 to 139, clear of the ring, which ends at 77.
    c.Draw(rocket, 78.f - 30.f * 0.9f + 34.f, 14.f, 0.9f);
    // A launch ring under the number.
    c.Fill(
        [](Vec2 p) {
            return std::abs(sdf::Circle(p, {48.f, 100.f}, 26.f)) - 3.f;
        },
        kWhite.WithAlpha(0.7f));
    return c;
}

Canvas KindArt::Poison() {
    Canvas c(kSize, kSize);
    tile(c, Rgba::Hex("#6B2E8F"));
    // The triangle's base lies inside the circle, so only its tip shows above, and the smooth
    // union rounds the join into a drop.
    auto drop = [](Vec2 p) {
        return sdf::SmoothUnion(sdf::Circle(p, {78.f, 92.f}, 34.f),
                                sdf::Polygon(p, {{78.f, 22.f}, {108.f, 80.f}, {48.f, 80.f}}), 8.f);
    };
    mark(c, drop, Rgba::Hex("#B6F36A").WithAlpha(0.95f), 3.f);
    for (Vec2 b : {Vec2{32.f, 40.f}, Vec2{124.f, 50.f}, Vec2{120.f, 122.f}})
        c.Fill([b](Vec2 p) { return std::abs(sdf::Circle(p, b, 8.f)) - 2.f; }, kWhite.WithAlpha(0.75f));
    return c;
}

Canvas KindArt::Ruby() {
    Canvas c(kSize, kSize);
    tile(c, Rgba::Hex("#3A1030"));
    std::vector<Vec2> gem = {{40.f, 56.f}, {58.f, 34.f}, {98.f, 34.f}, {116.f, 56.f}, {78.f, 124.f}};
    mark(
        c, [&](Vec2 p) { return sdf::Polygon(p, gem); }, palette::kRuby, 3.f);
    // A lighter facet from the top edge down to the widest line, then that line itself, both
    // painted over the gem.
    c.Fill(
        [](Vec2 p) {
            return sdf::Polygon(p, {{58.f, 34.f}, {98.f, 34.f}, {88.f, 56.f}, {68.f, 56.f}});
        },
        Rgba::Hex("#FF8FA8"));
    c.Fill([](Vec2 p) { return sdf::Segment(p, {40.f, 56.f}, {116.f, 56.f}) - 1.2f; }, Rgba::Hex("#FFD0DA"));
    return c;
}

Canvas KindArt::AddBall(int units) {
    Canvas c(kSize, kSize);
    // Not a block: a glowing ring with a ball and plus signs, one per unit.
    c.Shade([](Vec2 p) { return 0.5f * sdf::Glow(std::abs(sdf::Circle(p, kC, 50.f)), 10.f); },
            [](Vec2) { return Rgba::Hex("#7CF3FF"); });
    c.Fill([](Vec2 p) { return std::abs(sdf::Circle(p, kC, 50.f)) - 4.f; }, Rgba::Hex("#E8FDFF"));
    // units only decides on this inner ring: 1 gives a single ring, and 2 or more give two.
    if (units >= 2)
        c.Fill([](Vec2 p) { return std::abs(sdf::Circle(p, kC, 38.f)) - 2.5f; }, Rgba::Hex("#E8FDFF"));
    mark(
        c, [](Vec2 p) { return sdf::Circle(p, kC, 16.f); }, kWhite, 2.5f);
    return c;
}

Canvas KindArt::Ray(int range) {
    Canvas c(kSize, kSize);
    Rgba beam = Rgba::Hex("#96E6FF");
    auto h = [](Vec2 p) { return arrow2(p, {16.f, 78.f}, {140.f, 78.f}, 5.f, 18.f); };
    auto v = [](Vec2 p) { return arrow2(p, {78.f, 16.f}, {78.f, 140.f}, 5.f, 18.f); };
    // The lambdas have different types, so the choice needs a common std::function. The last one
    // refers to h and v, which live until the method returns.
    std::function<float(Vec2)> shape = range == 1   ? std::function<float(Vec2)>(h)
                                       : range == 2 ? std::function<float(Vec2)>(v)
                                                    : [&](Vec2 p) { return std::min(h(p), v(p)); };
    // The wide glow goes first, so the white core and the centre diamond stay crisp on top of it.
    c.Shade([&](Vec2 p) { return 0.6f * sdf::Glow(shape(p), 9.f); }, [&](Vec2) { return beam; });
    c.Fill(shape, kWhite);
    mark(
        c, [](Vec2 p) { return sdf::Polygon(p, sdf::RegularPoints(kC, 16.f, 4, 0.f)); }, beam, 2.f);
    return c;
}

Canvas KindArt::ChangeDirection() {
    Canvas c(kSize, kSize);
    // A fan of three arrows from one point: the ball leaves in a new direction.
    auto fan = [](Vec2 p) {
        Vec2 o{78.f, 120.f};
        float d = 1e9f;
        // The angles are radians from straight up, about 40 degrees to either side. With a length
        // of 92 the outer tips end near x 19 and 137, still inside the cell.
        for (float a : {-0.7f, 0.f, 0.7f}) {
            Vec2 u = Vec2{0.f, -1.f}.Rotated(a);
            d = std::min(d, arrow(p, o, o + u * 92.f, 5.f, 16.f));
        }
        return d;
    };
    c.Shade([&](Vec2 p) { return 0.5f * sdf::Glow(fan(p), 8.f); }, [](Vec2) { return Rgba::Hex("#FFB3F0"); });
    mark(c, fan, Rgba::Hex("#FFE3FA"), 2.5f);
    return c;
}

Canvas KindArt::Barrier(int width) {
    Canvas c(width, 48);
    float w = static_cast<float>(width);
    c.Fill(
        [w](Vec2 p) {
            return sdf::RoundBox(p, {w * 0.5f, 24.f}, {w * 0.5f - 2.f, 10.f}, 8.f);
        },
        Rgba::Hex("#FFB03A").WithAlpha(0.9f));
    // The number of chevrons follows the width, and their size does not change. A width of 156
    // gives three, at x 30, 74 and 118; the next, at 162, is past the limit of 136.
    for (float x = 30.f; x < w - 20.f; x += 44.f)
        c.Fill(
            [x](Vec2 p) {
                return sdf::Union(sdf::Segment(p, {x - 9.f, 29.f}, {x, 19.f}),
                                  sdf::Segment(p, {x, 19.f}, {x + 9.f, 29.f})) -
                       2.5f;
            },
            kInk);
    return c;
}

Canvas KindArt::Big() {
    constexpr int n = kSize * 4;
    const float side = static_cast<float>(n);
    Canvas c(n, n);
    const Vec2 mid{side * 0.5f, side * 0.5f};
    // Four cells a side, 624 pixels, but with the normal margin, so the gap to the neighbours
    // matches that of a small block.
    auto slab = [&](Vec2 p) {
        return sdf::RoundBox(p, mid, {side * 0.5f - kMargin, side * 0.5f - kMargin}, 40.f);
    };
    TileStyle s;
    s.base = Rgba::Hex("#4B3FA8");
    s.rim = 8.f;
    s.bevel = 18.f;
    Tile::Paint(c, slab, s, kMargin, side - kMargin);
    // A gold frame and corner studs: one block, not sixteen.
    c.Fill([&](Vec2 p) { return std::abs(slab(p) + 34.f) - 6.f; }, palette::kGold);
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
            Vec2 at = mid + Vec2{sx * (side * 0.5f - 60.f), sy * (side * 0.5f - 60.f)};
            mark(
                c, [at](Vec2 p) { return sdf::Polygon(p, sdf::RegularPoints(at, 20.f, 4, 0.f)); },
                palette::kGold, 3.f);
        }
    return c;
}

Canvas KindArt::Set() {
    constexpr int n = kSize * 2;
    const float side = static_cast<float>(n);
    Canvas c(n, n);
    const Vec2 mid{side * 0.5f, side * 0.5f};
    auto whole = [&](Vec2 p) {
        return sdf::RoundBox(p, mid, {side * 0.5f - kMargin, side * 0.5f - kMargin}, 30.f);
    };
    TileStyle s;
    s.base = palette::kSteel;
    s.rimDarken = 0.5f;
    Tile::Paint(c, whole, s, kMargin, side - kMargin);
    // The damageable quarter (top left): bright and warm, with a target ring; the rest riveted.
    auto quarter = [&](Vec2 p) {
        return sdf::RoundBox(p, {side * 0.25f + 2.f, side * 0.25f + 2.f},
                             {side * 0.25f - 12.f, side * 0.25f - 12.f}, 18.f);
    };
    c.Fill(quarter, Rgba::Hex("#FF9A3D"));
    c.Fill(
        [&](Vec2 p) {
            return std::abs(sdf::Circle(p, {side * 0.25f + 2.f, side * 0.25f + 2.f}, 34.f)) - 5.f;
        },
        kWhite);
    c.Fill([&](Vec2 p) { return std::abs(p.x - mid.x) - 2.f; }, Rgba::Hex("#4A5164"));
    c.Fill([&](Vec2 p) { return std::abs(p.y - mid.y) - 2.f; }, Rgba::Hex("#4A5164"));
    // One rivet in the middle of each of the three other quarters.
    for (Vec2 at : {Vec2{side * 0.75f, side * 0.25f}, Vec2{side * 0.25f, side * 0.75f},
                    Vec2{side * 0.75f, side * 0.75f}})
        c.Fill([at](Vec2 p) { return sdf::Circle(p, at, 9.f); }, Rgba::Hex("#D5DBE6"));
    return c;
}

Canvas KindArt::Tetra(int index) {
    const tetra::Shape& shape = tetra::ShapeAt(index);
    Canvas c(kSize * shape.width, kSize * shape.height);
    std::vector<Vec2> outline;
    for (auto [x, y] : tetra::Outline(shape)) outline.push_back({x * kS, y * kS});
    // The outline, scaled from cells to pixels, shrinks by 6 + 14 = 20, and the 14 subtracted
    // below grow it back with rounded corners. That leaves the usual margin of 6.
    auto inner = sdf::Inset(outline, kMargin + 14.f);
    auto body = [inner](Vec2 p) { return sdf::Polygon(p, inner) - 14.f; };
    TileStyle s;
    // Spreads the hues evenly over the shapes, from 20 degrees to below 320.
    s.base =
        Rgba::Hsv(static_cast<float>(index) / static_cast<float>(tetra::kCount) * 300.f + 20.f, 0.55f, 0.85f);
    Tile::Paint(c, body, s, kMargin, static_cast<float>(c.height()) - kMargin);
    // Seams between the four cells, so the shape reads as four.
    for (const tetra::Cell& a : shape.cells)
        for (const tetra::Cell& b : shape.cells) {
            // The loops visit both orders of a pair, but b has to be the right or the lower cell,
            // so a seam is drawn once. For cells in columns 0 and 1 of row 0 it stands at x 156
            // from y 20 to 136, short of the edges.
            if (b.column == a.column + 1 && b.row == a.row) {
                float x = static_cast<float>(b.column) * kS, y0 = a.row * kS + 20.f,
                      y1 = (a.row + 1) * kS - 20.f;
                c.Fill(
                    [=](Vec2 p) {
                        return sdf::Segment(p, {x, y0}, {x, y1}) - 1.5f;
                    },
                    kInk.WithAlpha(0.35f));
            }
            if (b.row == a.row + 1 && b.column == a.column) {
                float y = static_cast<float>(b.row) * kS, x0 = a.column * kS + 20.f,
                      x1 = (a.column + 1) * kS - 20.f;
                c.Fill(
                    [=](Vec2 p) {
                        return sdf::Segment(p, {x0, y}, {x1, y}) - 1.5f;
                    },
                    kInk.WithAlpha(0.35f));
            }
        }
    return c;
}

Canvas KindArt::Picture(const char* name) {
    const art::Picture* picture = art::Find(name);
    // An unknown name gives a single clear pixel, not an error.
    if (!picture) return Canvas(1, 1);
    // Fine cells of half a normal cell.
    const float cell = kS * 0.5f;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& [x, y] : picture->outline) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
    }
    // The extra 2 pixels leave a border of about one on each side and make up for the fraction the
    // cast drops.
    const int w = static_cast<int>((maxX - minX) * cell) + 2, h = static_cast<int>((maxY - minY) * cell) + 2;
    Canvas c(w, h);
    std::vector<Vec2> points;
    // The outline has y upwards and the canvas downwards, so y is measured from the top, maxY. The
    // added 1 is the border.
    for (const auto& [x, y] : picture->outline)
        points.push_back({(x - minX) * cell + 1.f, (maxY - y) * cell + 1.f});
    auto shape = [&](Vec2 p) { return sdf::Polygon(p, points); };
    c.Fill(shape, Rgba::Hex(picture->rim));
    // The face starts 6 pixels inside the shape, so the colour painted before it remains as the
    // rim.
    c.Fill([&](Vec2 p) { return shape(p) + 6.f; },
           [&](Vec2 p) {
               float t = sdf::Clamp01(p.y / static_cast<float>(h));
               return Rgba::Mix(Rgba::Hex(picture->face).Lighter(0.2f), Rgba::Hex(picture->face).Darker(0.1f),
                                t);
           });
    return c;
}

}  // namespace content
