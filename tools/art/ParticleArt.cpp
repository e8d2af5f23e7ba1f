/*
 * Computes small white sprites whose shape lives in the alpha, built from falloffs around the
 * canvas centre.
 */
#include "ParticleArt.h"

namespace content {

namespace {
const Rgba kWhite{1.f, 1.f, 1.f, 1.f};
}

Canvas ParticleArt::Dot() {
    Canvas c(64, 64);
    const Vec2 o{32.f, 32.f};
    c.Shade(
        [&](Vec2 p) {
            float r = sdf::Clamp01((p - o).Length() / 31.f);
            float halo = (1.f - r) * (1.f - r);
            // The core ends at r = 0.45, where the halo alone gives about 0.23; at the centre the
            // sum of 1.35 is clamped to 1.
            float core = 1.f - sdf::SmoothStep(0.f, 0.45f, r);
            return sdf::Clamp01(halo * 0.75f + core * 0.6f);
        },
        [&](Vec2) { return kWhite; });
    return c;
}

Canvas ParticleArt::Spark() {
    Canvas c(64, 64);
    const Vec2 o{32.f, 32.f};
    c.Shade(
        [&](Vec2 p) {
            Vec2 q = p - o;
            float ax = std::abs(q.x) / 31.f, ay = std::abs(q.y) / 31.f;
            // Two crossed tapering streaks plus a small glow at the heart.
            float h = sdf::Clamp01(1.f - ax) * std::exp(-ay * ay * 900.f * (0.3f + ax));
            float v = sdf::Clamp01(1.f - ay) * std::exp(-ax * ax * 900.f * (0.3f + ay));
            float glow = std::exp(-(ax * ax + ay * ay) * 30.f);
            // Taking the larger streak avoids adding both up where they cross.
            return sdf::Clamp01(std::max(h, v) + glow * 0.8f);
        },
        [&](Vec2) { return kWhite; });
    return c;
}

Canvas ParticleArt::Ring() {
    Canvas c(64, 64);
    const Vec2 o{32.f, 32.f};
    c.Shade(
        [&](Vec2 p) {
            // Distance to the circle line; subtracting 2 below makes a band from radius 24 to 28.
            float d = std::abs(sdf::Circle(p, o, 26.f));
            return sdf::Clamp01(sdf::Coverage(d - 2.f) + 0.45f * sdf::Glow(d - 2.f, 4.f));
        },
        [&](Vec2) { return kWhite; });
    return c;
}

Canvas ParticleArt::Square() {
    Canvas c(32, 32);
    const Vec2 o{16.f, 16.f};
    c.Shade(
        [&](Vec2 p) {
            return 0.35f * sdf::Glow(sdf::RoundBox(p, o, {11.f, 11.f}, 4.f), 4.f);
        },
        [&](Vec2) { return kWhite; });
    // Painted after the glow, so the halo shows only around the solid square.
    c.Fill([&](Vec2 p) { return sdf::RoundBox(p, o, {11.f, 11.f}, 4.f); }, kWhite);
    return c;
}

}  // namespace content
