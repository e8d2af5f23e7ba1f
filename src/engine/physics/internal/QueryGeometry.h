#pragma once
// Engine-internal: exact sweeps and overlap tests for the world's queries. Box2D's own ray cast
// skips shapes that contain its start and its shape cast stops a slop short of the surface, so
// the queries use this instead: the colliders' true outlines (without Box2D's polygon skin), a
// hit at time 0 for a shape that starts overlapping, and the surface normal of the hit collider.
// Everything here works in one frame: the caller moves the query into the collider's body frame.

#include "engine/core/Math.h"

namespace engine::detail {

/// A collider piece: a circle, or a convex counter-clockwise polygon; a two-sided segment is a
/// polygon of two vertices whose two edges face opposite ways.
struct ShapeView {
    static constexpr int kMaxVertices = 8;
    bool circle = false;
    int count = 0;
    Vector2 vertices[kMaxVertices];
    Vector2 normals[kMaxVertices];  // outward normal of the edge from vertex i to vertex i + 1
    Vector2 center;
    float radius = 0.f;

    static ShapeView Circle(Vector2 center, float radius);
    static ShapeView Segment(Vector2 a, Vector2 b);
    /// Counter-clockwise convex polygon; normals are computed.
    static ShapeView Polygon(const Vector2* vertices, int count);
};

/// What a query moves: a circle (radius 0 is a ray or a point) or a convex polygon (a box).
struct QueryShape {
    static constexpr int kMaxVertices = 4;
    bool polygon = false;
    Vector2 center;  // the circle's centre, or the polygon's centre (reported as the centroid)
    float radius = 0.f;
    int count = 0;
    Vector2 vertices[kMaxVertices];
    Vector2 normals[kMaxVertices];
};

struct SweepResult {
    float t = 0.f;   // distance travelled along the unit direction
    Vector2 point;   // contact point on the collider piece
    Vector2 normal;  // surface normal of the collider piece at the contact
    bool startedInside = false;
};

/// First contact of `query` moving along unit `direction` (zero: no motion) with `shape` within
/// `maxDistance` (may be infinite). A query that already overlaps (touching counts) hits at t = 0
/// with `startedInside`, the point being the piece's closest point to the query centre.
bool Sweep(const ShapeView& shape, const QueryShape& query, Vector2 direction, float maxDistance,
           SweepResult& out);

/// Whether `query` overlaps `shape` where it stands (touching counts).
bool Overlaps(const ShapeView& shape, const QueryShape& query);

/// Distance from `p` to the piece (0 inside) and the closest point of the piece (p when inside).
float ClosestPoint(const ShapeView& shape, Vector2 p, Vector2& closest);

/// Gap below which a flying circle counts as touching a piece: the rounding of a contact time
/// leaves the centre this close to the exact contact distance.
inline constexpr float kFlightContactSlack = 1e-5f;

/// Ball flight: the first contact of a circle of radius `r` (> 0) at `c0` moving along unit `d`
/// with a solid piece within `maxDistance`. Uses the same contact geometry as Sweep. A circle
/// that already touches or overlaps the piece hits at t = 0 only when it moves into it, with the
/// normal out of the piece at the closest point (the face of least depth when the centre is
/// inside); one moving away or along passes, so a ball that has just bounced leaves cleanly.
bool SweepBall(const ShapeView& shape, Vector2 c0, float r, Vector2 d, float maxDistance, SweepResult& out);

/// Whether a circle at `c` of radius `r` touches the piece (gap within kFlightContactSlack).
bool BallTouches(const ShapeView& shape, Vector2 c, float r);

}  // namespace engine::detail
