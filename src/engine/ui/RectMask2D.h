#pragma once
// Clips everything below this object to its rect (the axis-aligned bounds on screen), for
// drawing and for hit tests: a pointer outside the rect reaches nothing inside it.

#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Behaviour {
  public:
    ~RectMask2D() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
