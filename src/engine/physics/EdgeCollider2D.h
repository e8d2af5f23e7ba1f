#pragma once
// An open line through its points (local space), solid from both sides. Each segment is its own
// Box2D edge; the collider reports one contact per touching object however many segments touch.

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D final : public Collider2D {
  public:
    /// At least two points; default (-0.5, 0) to (0.5, 0).
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    int pointCount() const { return static_cast<int>(points_.size()); }
    int edgeCount() const { return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1; }

  protected:
    void BuildShapes(const detail::BodyAffine& toBody, std::vector<detail::ShapeDef>& out) const override;

  private:
    std::vector<Vector2> points_{{-0.5f, 0.f}, {0.5f, 0.f}};
};

}  // namespace engine
