#pragma once
// A circle; its radius follows the largest of the transform's x and y scales. The radius may
// change at run time without breaking the contacts the circle has.

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
  public:
    /// Local units; values <= 0 take the collider out of the world until a positive one is set.
    float radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    void BuildShapes(const detail::BodyAffine& toBody, std::vector<detail::ShapeDef>& out) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
