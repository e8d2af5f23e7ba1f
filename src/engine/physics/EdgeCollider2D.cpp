/*
 * Turns a list of points into separate edges in body space, one for each neighbouring pair that
 * lies far enough apart.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
// Box2D gives segments shorter than its weld distance meaningless normals.
constexpr float kMinSegment = 0.0025f;
}  // namespace

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    MarkShapeChanged();
}

void EdgeCollider2D::BuildShapes(const detail::BodyAffine& toBody, std::vector<detail::ShapeDef>& out) const {
    size_t before = out.size();
    // Adding to i instead of subtracting from size() keeps an empty list from wrapping round to a
    // huge count.
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        Vector2 a = toBody.Apply(points_[i] + offset()), b = toBody.Apply(points_[i + 1] + offset());
        // Length is measured after mapping, so scale counts: points 0.01 apart at scale 0.1 end up
        // 0.001 apart and are skipped.
        if (Vector2::Distance(a, b) < kMinSegment) continue;
        detail::ShapeDef s;
        s.kind = detail::ShapeDef::Kind::Edge;
        s.count = 2;
        s.vertices[0] = a;
        s.vertices[1] = b;
        out.push_back(s);
    }
    // `out` may already hold other pieces, so the test compares with the size on entry.
    if (out.size() == before)
        Log::Warning("EdgeCollider2D - '{0}' needs two distinct points; it collides with nothing", name());
}

}  // namespace engine
