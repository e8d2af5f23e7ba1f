#pragma once
// Engine-internal: conversions between the engine's types and Box2D's.

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/QueryGeometry.h"

namespace engine::detail {

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

inline b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

/// A fixture's piece in its body's frame, by its true outline (Box2D's polygon skin left out).
inline ShapeView ViewOf(const b2Fixture* f) {
    switch (f->GetType()) {
        case b2Shape::e_circle: {
            auto* s = static_cast<const b2CircleShape*>(f->GetShape());
            return ShapeView::Circle(FromB2(s->m_p), s->m_radius);
        }
        case b2Shape::e_polygon: {
            auto* s = static_cast<const b2PolygonShape*>(f->GetShape());
            ShapeView v;
            v.count = s->m_count;
            for (int i = 0; i < s->m_count; ++i) {
                v.vertices[i] = FromB2(s->m_vertices[i]);
                v.normals[i] = FromB2(s->m_normals[i]);
            }
            v.center = FromB2(s->m_centroid);
            return v;
        }
        case b2Shape::e_edge: {
            auto* s = static_cast<const b2EdgeShape*>(f->GetShape());
            return ShapeView::Segment(FromB2(s->m_vertex1), FromB2(s->m_vertex2));
        }
        default:
            return {};
    }
}

/// Moves a transform to a world point in the physics plane, keeping its depth.
inline void PlaceInPlane(Transform& t, Vector2 p) {
    if (!t.parent())
        t.SetLocalPosition({p.x, p.y, t.localPosition().z});
    else
        t.SetPosition({p.x, p.y, t.position().z});
}

}  // namespace engine::detail
