/*
 * Stores a full width and height and turns them into a single four-corner polygon in body space,
 * or into no shape at all when the result is too thin to build.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/internal/PolygonSplitter.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    if (size == size_) return;
    size_ = size;
    MarkShapeChanged();
}

void BoxCollider2D::BuildShapes(const detail::BodyAffine& toBody, std::vector<detail::ShapeDef>& out) const {
    // Taking the absolute size keeps the corner order the same for a negative width or height.
    // Size (2, 1) at offset (1, 0) spans x 0 to 2 and y -0.5 to 0.5 before mapping.
    float hx = std::fabs(size_.x) * 0.5f, hy = std::fabs(size_.y) * 0.5f;
    Vector2 o = offset();
    detail::ShapeDef s;
    s.kind = detail::ShapeDef::Kind::Polygon;
    s.count = 4;
    s.vertices[0] = toBody.Apply({o.x - hx, o.y - hy});
    s.vertices[1] = toBody.Apply({o.x + hx, o.y - hy});
    s.vertices[2] = toBody.Apply({o.x + hx, o.y + hy});
    s.vertices[3] = toBody.Apply({o.x - hx, o.y + hy});
    if (!detail::PolygonSplitter::IsBuildable({s.vertices.data(), 4})) {
        Log::Warning("BoxCollider2D - '{0}' has no area; it collides with nothing", name());
        return;
    }
    out.push_back(s);
}

}  // namespace engine
