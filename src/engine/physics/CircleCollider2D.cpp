/*
 * Stores a local radius and turns it into one circle in body space, or into no shape when the
 * scaled radius is not positive.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Log.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    MarkShapeChanged();
}

void CircleCollider2D::BuildShapes(const detail::BodyAffine& toBody,
                                   std::vector<detail::ShapeDef>& out) const {
    float r = radius_ * toBody.MaxScale();
    // Negating the test also refuses a NaN radius, which `r <= 0.f` would let through.
    if (!(r > 0.f)) {
        Log::Warning("CircleCollider2D - '{0}' has no radius; it collides with nothing", name());
        return;
    }
    detail::ShapeDef s;
    s.kind = detail::ShapeDef::Kind::Circle;
    s.count = 1;
    s.radius = r;
    s.vertices[0] = toBody.Apply(offset());
    out.push_back(s);
}

}  // namespace engine
