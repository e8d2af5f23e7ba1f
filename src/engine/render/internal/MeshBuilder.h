#pragma once
// Engine-internal helpers for drawables: affine composition and a reusable quad batch that
// goes out as one DrawGeometry call.

#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"

namespace engine::detail {

/// outer * inner: applies `inner` first.
inline Transform::Affine Compose(const Transform::Affine& o, const Transform::Affine& i) {
    Transform::Affine r;
    r.a = o.a * i.a + o.c * i.b;
    r.b = o.b * i.a + o.d * i.b;
    r.c = o.a * i.c + o.c * i.d;
    r.d = o.b * i.c + o.d * i.d;
    r.tx = o.a * i.tx + o.c * i.ty + o.tx;
    r.ty = o.b * i.tx + o.d * i.ty + o.ty;
    r.z = i.z;
    return r;
}

/// The linear part of an affine applied to a direction.
inline Vector2 ApplyLinear(const Transform::Affine& m, Vector2 v) {
    return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y};
}

class MeshBuilder {
  public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    bool empty() const { return indices_.empty(); }
    int quadCount() const { return static_cast<int>(indices_.size() / 6); }
    void Reserve(int quads) {
        vertices_.reserve(static_cast<size_t>(quads) * 4);
        indices_.reserve(static_cast<size_t>(quads) * 6);
    }
    /// Corners clockwise from top-left (target pixels); uv rectangle top-left origin.
    void AddQuad(const Vector2 corners[4], float u0, float v0, float u1, float v1, Color color) {
        int base = static_cast<int>(vertices_.size());
        vertices_.push_back({corners[0], {u0, v0}, color});
        vertices_.push_back({corners[1], {u1, v0}, color});
        vertices_.push_back({corners[2], {u1, v1}, color});
        vertices_.push_back({corners[3], {u0, v1}, color});
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    void Flush(RenderContext& context, const Texture* texture) {
        if (!indices_.empty())
            context.DrawGeometry(texture, vertices_.data(), static_cast<int>(vertices_.size()),
                                 indices_.data(), static_cast<int>(indices_.size()));
        Clear();
    }

  private:
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine::detail
