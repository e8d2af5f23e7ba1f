#pragma once
// One or more closed outlines (paths) in local space. Each outline may be concave and have any
// number of points: it is split into convex pieces of at most 8 vertices, and the collider
// reports one contact per touching object however many pieces touch. An outline that crosses
// itself is replaced by its convex hull (with a log line).

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
  public:
    /// The first path (empty when there is none).
    const std::vector<Vector2>& points() const;
    /// Replaces every path by this one.
    void SetPoints(std::vector<Vector2> points);

    int pathCount() const { return static_cast<int>(paths_.size()); }
    /// Path i, or an empty list when i is out of range.
    const std::vector<Vector2>& GetPath(int index) const;
    /// Sets path i, adding empty paths before it as needed; negative indices are refused.
    void SetPath(int index, std::vector<Vector2> points);

  protected:
    void BuildShapes(const detail::BodyAffine& toBody, std::vector<detail::ShapeDef>& out) const override;

  private:
    // A fresh collider is a unit square, like a box collider's default.
    std::vector<std::vector<Vector2>> paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
};

}  // namespace engine
