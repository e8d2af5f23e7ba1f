/*
 * Draws the ball pictures in white and cool greys from signed distance functions, which are
 * negative inside a shape. BallArt::Draw picks a drawing function by id. Each one makes a Ball,
 * which holds the canvas, centre and radius, paints its layers from back to front and moves the
 * canvas out. Later fills cover earlier ones, so the order of the calls matters: edge, body,
 * markings, then highlights. Sizes are mostly fractions of the radius, so a picture keeps its
 * proportions at any resolution, while thin outlines are given in pixels.
 */
#include "BallArt.h"

#include <vector>

#include "Palette.h"

namespace content {

namespace {

const Rgba kLit = Rgba::Hex("#FFFFFF");
const Rgba kShade = Rgba::Hex("#B7C0E0");  // the cool side of a white ball
const Rgba kEdge = Rgba::Hex("#7D87AD");
const Rgba kDark = Rgba::Hex("#2A3050");  // marks drawn on the white (eyes, patches)

struct Ball {
    Canvas c;
    Vec2 o;   // centre
    float r;  // radius of the body

    // The radius stays one pixel short of the canvas edge, leaving room for a smooth outline. A
    // size of 64 gives the centre 32, 32 and the radius 31.
    explicit Ball(int size) : c(size, size), o{size * 0.5f, size * 0.5f}, r(size * 0.5f - 1.f) {}

    /// Light on a sphere of radius `rr` at `at`: 0 (shadow) .. 1 (fully lit), plus a highlight.
    static float diffuse(Vec2 p, Vec2 at, float rr) {
        Vec2 q = (p - at) * (1.f / rr);
        // Height of the unit sphere above this point. The max keeps points outside the circle from
        // taking the root of a negative number.
        float z = std::sqrt(std::max(0.f, 1.f - q.Dot(q)));
        // Direction to the light, close to unit length. y grows downwards, so the negative x and y
        // place it at the top left, and positive z in front of the picture.
        const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
        return sdf::Clamp01(q.x * lx + q.y * ly + z * lz);
    }
    static Rgba sphereColour(Vec2 p, Vec2 at, float rr, const Rgba& lit, const Rgba& shade) {
        float d = diffuse(p, at, rr);
        // Full light is reached at 0.85 already, which gives a broad lit area instead of a single
        // bright point.
        return Rgba::Mix(shade, lit, sdf::SmoothStep(0.f, 0.85f, d));
    }
    /// A shaded sphere with a thin edge.
    void sphere(Vec2 at, float rr, const Rgba& lit = kLit, const Rgba& shade = kShade, float alpha = 1.f) {
        c.Fill([&](Vec2 p) { return sdf::Circle(p, at, rr); }, kEdge.WithAlpha(alpha));
        // The body covers all but the outer rim of the edge disc. The rim is 5 percent of the
        // radius but at least 0.8 pixels: 1.55 at radius 31, and 0.8 at radius 10.
        c.Fill([&](Vec2 p) { return sdf::Circle(p, at, rr - std::max(0.8f, rr * 0.05f)); },
               [&](Vec2 p) { return sphereColour(p, at, rr, lit, shade).WithAlpha(alpha); });
    }
    /// The glossy highlight of a sphere: a soft spot up-left and a faint bounce light below.
    void gloss(Vec2 at, float rr, float strength = 1.f) {
        Vec2 spot = at + Vec2{-rr * 0.36f, -rr * 0.42f};
        c.Shade(
            [&](Vec2 p) {
                return strength * 0.9f * sdf::Glow(sdf::Ellipse(p, spot, rr * 0.2f, rr * 0.14f), rr * 0.22f);
            },
            [](Vec2) {
                return Rgba{1.f, 1.f, 1.f, 1.f};
            });
        c.Shade(
            [&](Vec2 p) {
                float ring = sdf::Circle(p, at, rr * 0.8f);
                float below = sdf::SmoothStep(at.y + rr * 0.2f, at.y + rr * 0.8f, p.y);
                // Three factors shape the bounce light: it fades in below the centre, stays inside
                // the body, and glows around a circle at 80 percent of the radius.
                return strength * 0.25f * below * sdf::Coverage(sdf::Circle(p, at, rr - 1.5f)) *
                       sdf::Glow(std::abs(ring), rr * 0.15f);
            },
            [](Vec2) {
                return Rgba{1.f, 1.f, 1.f, 1.f};
            });
    }
    /// A flat shape shaded as a lit plate: lighter at the top-left, cooler at the bottom-right,
    /// with a bevel line.
    template <class Shape>
    void plate(Shape shape, float bevel) {
        c.Fill(shape, kEdge);
        // Adding to a distance shrinks the shape, so a rim of the edge colour stays visible around
        // the fill.
        auto inner = [&](Vec2 p) { return shape(p) + std::max(0.8f, r * 0.05f); };
        c.Fill(inner, [&](Vec2 p) {
            // Runs from top left to bottom right, with height counting twice as much as width. The
            // centre gives 0.5, a point one radius above clamps to 0 (lit), and one radius below
            // clamps to 1 (shade).
            float t = sdf::Clamp01(((p.x - o.x) * 0.5f + (p.y - o.y)) / (1.5f * r) + 0.5f);
            return Rgba::Mix(kLit, kShade, sdf::SmoothStep(0.2f, 1.f, t));
        });
        c.Shade(
            [&](Vec2 p) {
                float d = inner(p);
                // Brightest at the border and gone at a depth of `bevel`. The last factor has its
                // limits in falling order, so the line fades out towards the bottom.
                return 0.7f * sdf::Coverage(d) * (1.f - sdf::SmoothStep(0.f, bevel, -d)) *
                       sdf::SmoothStep(o.y + r * 0.3f, o.y - r * 0.6f, p.y);
            },
            [](Vec2) {
                return Rgba{1.f, 1.f, 1.f, 1.f};
            });
    }
};

Canvas glossy(int size) {
    Ball b(size);
    b.sphere(b.o, b.r);
    b.gloss(b.o, b.r);
    // A member of a local isn't moved on return by itself, so without std::move the whole canvas
    // would be copied.
    return std::move(b.c);
}

Canvas tennis(int size) {
    Ball b(size);
    b.sphere(b.o, b.r);
    // Two seams curving over the ball.
    for (float side : {-1.f, 1.f}) {
        Vec2 centre = b.o + Vec2{side * b.r * 1.25f, 0.f};
        b.c.Fill(
            [&](Vec2 p) {
                // Taking the absolute distance to a circle and subtracting 0.06 radii turns the
                // outline into a band 0.12 radii wide, which is then cut off at the ball's edge.
                return sdf::Intersect(std::abs(sdf::Circle(p, centre, b.r * 0.95f)) - b.r * 0.06f,
                                      sdf::Circle(p, b.o, b.r - 2.f));
            },
            kShade.Darker(0.12f));
    }
    b.gloss(b.o, b.r);
    return std::move(b.c);
}

Canvas bubble(int size) {
    Ball b(size);
    b.c.Fill([&](Vec2 p) { return sdf::Circle(p, b.o, b.r); },
             [&](Vec2 p) {
                 // The rim starts at 45 percent of the radius. Squaring it below keeps the middle
                 // clear for longer: a value of 0.5 mixes in only 0.25 of the opaque white.
                 float rim = sdf::SmoothStep(b.r * 0.45f, b.r, (p - b.o).Length());
                 return Rgba::Mix(Rgba::Hex("#DDE6FF").WithAlpha(0.35f), kLit.WithAlpha(0.95f), rim * rim);
             });
    // Highlights: an arc up-left and a small dot.
    b.c.Fill(
        [&](Vec2 p) {
            float arc = std::abs(sdf::Circle(p, b.o, b.r * 0.68f)) - b.r * 0.08f;
            Vec2 q = p - b.o;
            // Negative only up and to the left of the centre, so the ring is cut down to a single
            // arc there.
            float wedge = sdf::Intersect(q.x + q.y * 0.1f + b.r * 0.05f, q.y + b.r * 0.05f);
            return sdf::Intersect(arc, wedge);
        },
        kLit);
    b.c.Fill(
        [&](Vec2 p) {
            return sdf::Circle(p, b.o + Vec2{b.r * 0.42f, b.r * 0.42f}, b.r * 0.1f);
        },
        kLit.WithAlpha(0.9f));
    return std::move(b.c);
}

Canvas star(int size) {
    Ball b(size);
    float round = b.r * 0.14f;
    // The points are pulled in by `round`, and the shape function then subtracts `round` from the
    // distance. This grows the star back to about its size with rounded corners.
    auto pts = sdf::Inset(sdf::StarPoints(b.o + Vec2{0.f, b.r * 0.06f}, b.r * 1.02f, b.r * 0.5f, 5), round);
    auto shape = [&](Vec2 p) { return sdf::Polygon(p, pts) - round; };
    b.plate(shape, b.r * 0.25f);
    // A ridge from the centre to each point catches light on one side.
    b.c.Shade(
        [&](Vec2 p) {
            Vec2 q = p - b.o;
            // Angle measured from straight up, turning clockwise.
            float a = std::atan2(q.x, -q.y);
            // Five waves fit into one turn, and the negative halves are dropped below. At 18
            // degrees the value is 1 and at 54 degrees it is -1, so only one side of each ridge is
            // lit.
            float facet = std::sin(a * 5.f);
            return sdf::Coverage(shape(p) + 2.f) * 0.18f * std::max(0.f, facet);
        },
        [](Vec2) {
            return Rgba{1.f, 1.f, 1.f, 1.f};
        });
    return std::move(b.c);
}

Canvas gem(int size) {
    Ball b(size);
    auto outer = sdf::RegularPoints(b.o, b.r, 8, sdf::kPi / 8.f);
    // The table sits slightly up and left of the centre, which makes the facets at the lower right
    // wider. It needs the same number of points and the same rotation as the outer ring, because
    // the facets pair the points by index.
    auto table = sdf::RegularPoints(b.o + Vec2{-b.r * 0.04f, -b.r * 0.05f}, b.r * 0.5f, 8, sdf::kPi / 8.f);
    b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, outer) - 0.3f; }, kEdge);
    // Facets between the table and the girdle, each lit by its direction.
    for (int i = 0; i < 8; ++i) {
        std::vector<Vec2> facet = {table[i], table[(i + 1) % 8], outer[(i + 1) % 8], outer[i]};
        Vec2 mid = (facet[0] + facet[1] + facet[2] + facet[3]) * 0.25f - b.o;
        // Brighter towards the top left. A facet centred 0.7 radii straight above the middle gets
        // 0.97, and one the same distance below gets 0.13.
        float light = sdf::Clamp01(0.55f - (mid.x * 0.45f + mid.y * 0.6f) / b.r);
        Rgba col = Rgba::Mix(Rgba::Hex("#8F9AC4"), kLit, light);
        // The inset leaves a thin gap on every side where the edge colour shows through as the
        // line between facets.
        auto inset = sdf::Inset(facet, 0.6f);
        b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, inset); }, col);
    }
    auto tableIn = sdf::Inset(table, 0.6f);
    b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, tableIn); },
             [&](Vec2 p) {
                 return Rgba::Mix(kLit, Rgba::Hex("#C9D2EE"), sdf::Clamp01((p.y - b.o.y + b.r * 0.5f) / b.r));
             });
    // A sparkle on the table.
    auto sparkle = sdf::StarPoints(b.o + Vec2{-b.r * 0.2f, -b.r * 0.22f}, b.r * 0.3f, b.r * 0.06f, 4);
    b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, sparkle); }, kLit);
    return std::move(b.c);
}

Canvas flame(int size) {
    Ball b(size);
    // A round base with a tall tongue and two smaller side tongues leaning outwards.
    auto tongue = [&](Vec2 p, Vec2 base, float w, float h, float lean) {
        Vec2 q = p - base;
        // 0 at the base of the tongue and 1 at its tip.
        float t = sdf::Clamp01(-q.y / h);
        q.x -= lean * std::max(0.f, -q.y) * (0.6f + 0.8f * t);  // curls outwards towards the tip
        // Half the width at this height: `w` at the base and nothing at the tip. At three quarters
        // of the height it is about 0.44 of `w`.
        float half = w * std::sqrt(std::max(0.f, 1.f - t)) * (1.f - 0.15f * t);
        float side = std::abs(q.x) - half;
        float cap = -q.y - h;
        // The largest of the three distances is their intersection, so the tongue is cut off below
        // its base and above its height.
        return std::max(side, std::max(cap, q.y));
    };
    // `k` scales the body and the tongues around a fixed base, so the same function draws the
    // whole flame at 1 and its core at 0.55.
    auto shape = [&](Vec2 p, float k) {
        Vec2 base = b.o + Vec2{0.f, b.r * 0.42f};
        float body = sdf::Circle(p, base, b.r * 0.56f * k);
        float main = tongue(p, base, b.r * 0.52f * k, b.r * 1.4f * k, 0.1f);
        float left = tongue(p, base + Vec2{-b.r * 0.26f * k, 0.f}, b.r * 0.3f * k, b.r * 0.8f * k, -0.42f);
        float right = tongue(p, base + Vec2{b.r * 0.26f * k, 0.f}, b.r * 0.28f * k, b.r * 0.66f * k, 0.48f);
        float f = sdf::SmoothUnion(body, main, b.r * 0.2f);
        f = sdf::SmoothUnion(f, left, b.r * 0.16f);
        return sdf::SmoothUnion(f, right, b.r * 0.16f);
    };
    b.c.Fill([&](Vec2 p) { return shape(p, 1.f); }, kEdge);
    b.c.Fill([&](Vec2 p) { return shape(p, 1.f) + 1.f; },
             [&](Vec2 p) {
                 return Rgba::Mix(kShade, kLit, sdf::SmoothStep(b.o.y + b.r, b.o.y - b.r * 0.5f, p.y));
             });
    // Subtracting this from the sample point moves the smaller shape down, deeper into the flame.
    // The soft glow goes on first and the solid core over it.
    Vec2 coreShift{0.f, b.r * 0.16f};
    b.c.Shade(
        [&](Vec2 p) {
            return 0.55f * sdf::Coverage(shape(p, 1.f) + 1.f) *
                   sdf::Glow(shape(p - coreShift, 0.55f), b.r * 0.3f);
        },
        [](Vec2) {
            return Rgba{1.f, 1.f, 1.f, 1.f};
        });
    b.c.Fill([&](Vec2 p) { return shape(p - coreShift, 0.55f); }, kLit);
    return std::move(b.c);
}

Canvas planet(int size) {
    Ball b(size);
    // The body takes only two thirds of the radius, so that the ring can reach out on both sides.
    float body = b.r * 0.66f;
    // The ring as a tilted ellipse band; its far half is behind the planet.
    auto ring = [&](Vec2 p) {
        // The sample point is turned instead of the ellipse, and the centre is added back because
        // the ellipse is placed there.
        Vec2 q = (p - b.o).Rotated(-0.38f);
        return std::abs(sdf::Ellipse(q + b.o, b.o, b.r * 0.98f, b.r * 0.3f)) - b.r * 0.06f;
    };
    auto behind = [&](Vec2 p) { return (p - b.o).Rotated(-0.38f).y < 0.f; };
    // 1e9 counts as far outside, so nothing is painted on the other half. The back half must come
    // before the sphere and the front half after it, or the ring would not seem to pass around the
    // planet.
    b.c.Fill([&](Vec2 p) { return behind(p) ? ring(p) : 1e9f; }, Rgba::Hex("#C5CDE8"));
    b.sphere(b.o, body);
    // Soft bands across the planet.
    b.c.Shade(
        [&](Vec2 p) {
            Vec2 q = (p - b.o).Rotated(-0.38f);
            // The sine is moved into the range 0 to 1 and follows the tilted axis, so the bands
            // run parallel to the ring.
            return sdf::Coverage(sdf::Circle(p, b.o, body - 1.5f)) * 0.18f *
                   (0.5f + 0.5f * std::sin(q.y / body * 7.f));
        },
        [&](Vec2) { return kShade.Darker(0.1f); });
    b.gloss(b.o, body, 0.8f);
    b.c.Fill([&](Vec2 p) { return behind(p) ? 1e9f : ring(p) + 0.8f; }, kEdge);
    // The front half is filled twice, and the inset that is 0.8 pixels larger leaves a thin
    // outline along the band.
    b.c.Fill([&](Vec2 p) { return behind(p) ? 1e9f : ring(p) + 1.6f; }, Rgba::Hex("#EEF1FA"));
    return std::move(b.c);
}

Canvas heart(int size) {
    Ball b(size);
    auto shape = [&](Vec2 p) {
        // Two circles and a point, blended.
        float k = b.r;
        // The lobe centres are 0.86 radii apart and each lobe is 0.51 wide from its centre, so
        // they overlap in the middle and the blend fills the notch only a little.
        Vec2 l = b.o + Vec2{-k * 0.43f, -k * 0.27f}, r = b.o + Vec2{k * 0.43f, -k * 0.27f};
        float lobes = sdf::SmoothUnion(sdf::Circle(p, l, k * 0.51f), sdf::Circle(p, r, k * 0.51f), k * 0.08f);
        std::vector<Vec2> v = {b.o + Vec2{-k * 0.92f, -k * 0.08f}, b.o + Vec2{k * 0.92f, -k * 0.08f},
                               b.o + Vec2{0.f, k * 0.92f}};
        return sdf::SmoothUnion(lobes, sdf::Polygon(p, v), k * 0.12f);
    };
    b.plate(shape, b.r * 0.2f);
    // The highlight sits on the left lobe. The shared gloss is placed for a round body, so it
    // isn't used here.
    b.c.Shade(
        [&](Vec2 p) {
            return 0.85f * sdf::Glow(sdf::Ellipse(p, b.o + Vec2{-b.r * 0.45f, -b.r * 0.36f}, b.r * 0.17f,
                                                  b.r * 0.11f),
                                     b.r * 0.15f);
        },
        [](Vec2) {
            return Rgba{1.f, 1.f, 1.f, 1.f};
        });
    return std::move(b.c);
}

Canvas soccer(int size) {
    Ball b(size);
    b.sphere(b.o, b.r);
    float inside = b.r - 1.5f;
    // Keeps the markings off the outer 1.5 pixels, so the ball's rim stays unbroken.
    auto clip = [&](Vec2 p, float d) { return sdf::Intersect(d, sdf::Circle(p, b.o, inside)); };
    auto centre = sdf::RegularPoints(b.o, b.r * 0.3f, 5);
    b.c.Fill([&](Vec2 p) { return clip(p, sdf::Polygon(p, centre) - 0.5f); }, kDark.WithAlpha(0.85f));
    for (int i = 0; i < 5; ++i) {
        // The patches stand at 36, 108, 180, 252 and 324 degrees clockwise from the top, so one is
        // at the very bottom. Their centres are at 95 percent of the radius, and the clip cuts off
        // the outer part of each.
        float a = 2.f * sdf::kPi * i / 5.f + sdf::kPi / 5.f;
        Vec2 at = b.o + Vec2{std::sin(a), -std::cos(a)} * (b.r * 0.95f);
        auto patch = sdf::RegularPoints(at, b.r * 0.3f, 5, sdf::kPi + a);
        b.c.Fill([&](Vec2 p) { return clip(p, sdf::Polygon(p, patch) - 0.5f); }, kDark.WithAlpha(0.85f));
        // Seams from the centre patch to the outer ones.
        Vec2 from = b.o + Vec2{std::sin(a), -std::cos(a)} * (b.r * 0.26f);
        b.c.Fill([&](Vec2 p) { return clip(p, sdf::Segment(p, from, at) - 0.6f); }, kEdge.WithAlpha(0.8f));
    }
    b.gloss(b.o, b.r, 0.9f);
    return std::move(b.c);
}

Canvas smiley(int size) {
    Ball b(size);
    b.sphere(b.o, b.r);
    for (float side : {-1.f, 1.f}) {
        Vec2 eye = b.o + Vec2{side * b.r * 0.32f, -b.r * 0.12f};
        b.c.Fill([&](Vec2 p) { return sdf::Ellipse(p, eye, b.r * 0.12f, b.r * 0.17f); }, kDark);
        b.c.Fill(
            [&](Vec2 p) {
                return sdf::Circle(p, eye + Vec2{-b.r * 0.04f, -b.r * 0.06f}, b.r * 0.045f);
            },
            kLit);
    }
    b.c.Fill(
        [&](Vec2 p) {
            float arc = std::abs(sdf::Circle(p, b.o + Vec2{0.f, b.r * 0.02f}, b.r * 0.42f)) - b.r * 0.055f;
            // Keeps only the part of the ring lower than 0.18 radii below the centre, which leaves
            // the smile.
            return sdf::Intersect(arc, b.o.y + b.r * 0.18f - p.y);
        },
        kDark);
    b.gloss(b.o, b.r, 0.8f);
    return std::move(b.c);
}

Canvas sun(int size) {
    Ball b(size);
    // The valleys between the rays reach in to 0.66 radii and the disc drawn later has 0.6, so a
    // narrow band of the rays stays visible all around it.
    auto rays = sdf::StarPoints(b.o, b.r, b.r * 0.66f, 10, sdf::kPi / 10.f);
    b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, rays); }, kEdge);
    auto raysIn = sdf::Inset(rays, 1.2f);
    b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, raysIn); },
             [&](Vec2 p) { return Ball::sphereColour(p, b.o, b.r, kLit, kShade); });
    b.sphere(b.o, b.r * 0.6f);
    b.gloss(b.o, b.r * 0.6f);
    return std::move(b.c);
}

Canvas candy(int size) {
    Ball b(size);
    b.sphere(b.o, b.r);
    // Spiral stripes of the cool shade.
    b.c.Shade(
        [&](Vec2 p) {
            Vec2 q = p - b.o;
            float rr = q.Length() / b.r;
            float a = std::atan2(q.y, q.x);
            // Three arms, as the angle counts three times, and this also lets the stripes meet
            // without a break where atan2 jumps. The radius term turns each arm by 5.5 / 3
            // radians, about 105 degrees, from centre to rim.
            float s = std::sin(a * 3.f + rr * 5.5f);
            // The narrow range around zero turns the sine into stripes of nearly even tone with
            // soft borders.
            return sdf::Coverage(sdf::Circle(p, b.o, b.r - 1.5f)) * sdf::SmoothStep(-0.15f, 0.15f, s) * 0.75f;
        },
        [&](Vec2 p) { return Ball::sphereColour(p, b.o, b.r, Rgba::Hex("#D3DAF0"), Rgba::Hex("#8792BC")); });
    b.gloss(b.o, b.r);
    return std::move(b.c);
}

Canvas sparkleOrb(int size) {
    Ball b(size);
    b.sphere(b.o, b.r);
    b.c.Fill([&](Vec2 p) { return std::abs(sdf::Circle(p, b.o, b.r * 0.72f)) - b.r * 0.035f; },
             kShade.WithAlpha(0.8f));
    b.c.Shade([&](Vec2 p) { return 0.6f * sdf::Glow(sdf::Circle(p, b.o, b.r * 0.2f), b.r * 0.45f); },
              [](Vec2) {
                  return Rgba{1.f, 1.f, 1.f, 1.f};
              });
    auto spark = sdf::StarPoints(b.o, b.r * 0.58f, b.r * 0.13f, 4);
    // The star is filled twice with growing insets of 0.4 and 1.2 pixels, which leaves a thin dark
    // outline around the white.
    b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, spark) + 0.4f; }, kEdge);
    b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, spark) + 1.2f; }, kLit);
    auto small = sdf::StarPoints(b.o + Vec2{b.r * 0.45f, -b.r * 0.45f}, b.r * 0.2f, b.r * 0.05f, 4);
    b.c.Fill([&](Vec2 p) { return sdf::Polygon(p, small); }, kLit);
    b.gloss(b.o, b.r, 0.6f);
    return std::move(b.c);
}

}  // namespace

Canvas BallArt::Draw(int id, int pixel) {
    // The canvas side is twice `pixel`, so 32 gives 64 x 64. Zero, negative and very small values
    // give 8, which keeps the radius at 3 or more.
    int size = std::max(8, 2 * pixel);
    switch (id) {
        case 1:
            return tennis(size);
        case 2:
            return bubble(size);
        case 3:
            return star(size);
        case 4:
            return gem(size);
        case 5:
            return flame(size);
        case 6:
            return planet(size);
        case 7:
            return heart(size);
        case 8:
            return soccer(size);
        case 9:
            return smiley(size);
        case 10:
            return sun(size);
        case 11:
            return candy(size);
        case 12:
            return sparkleOrb(size);
        // Any id outside 1 to 12 gets the plain glossy ball, so a picture is drawn for every
        // number.
        default:
            return glossy(size);
    }
}

}  // namespace content
