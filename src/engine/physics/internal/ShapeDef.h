#pragma once
// Engine-internal: the geometry a collider hands to the physics world, already placed in the
// frame of the Box2D body that will carry it. Kept free of Box2D so collider headers stay light.

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine::detail {

/// Maps a collider's local points into its body's frame (rotation, scale and shear included).
struct BodyAffine {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The largest stretch of a unit length (what a circle's radius is scaled by).
    float MaxScale() const { return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)); }
    bool NearlyEquals(const BodyAffine& o) const {
        constexpr float kTolerance = 1e-5f;
        return std::fabs(a - o.a) < kTolerance && std::fabs(b - o.b) < kTolerance &&
               std::fabs(c - o.c) < kTolerance && std::fabs(d - o.d) < kTolerance &&
               std::fabs(tx - o.tx) < kTolerance && std::fabs(ty - o.ty) < kTolerance;
    }
};

/// One convex piece: a circle, a convex polygon of up to 8 vertices, or a two-sided segment.
struct ShapeDef {
    enum class Kind : uint8_t { Circle, Polygon, Edge };
    static constexpr int kMaxVertices = 8;  // Box2D's b2_maxPolygonVertices

    Kind kind = Kind::Polygon;
    int count = 0;  // polygon vertices; 2 for an edge; 1 (the centre) for a circle
    float radius = 0.f;
    std::array<Vector2, kMaxVertices> vertices{};
};

}  // namespace engine::detail
