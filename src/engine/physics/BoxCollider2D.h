#pragma once
// An axis-aligned box in the object's local space (rotated and scaled with the transform).

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
  public:
    /// Full width and height in local units (default 1 x 1). A box without area collides with nothing.
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);

  protected:
    void BuildShapes(const detail::BodyAffine& toBody, std::vector<detail::ShapeDef>& out) const override;

  private:
    Vector2 size_{1.f, 1.f};
};

}  // namespace engine
