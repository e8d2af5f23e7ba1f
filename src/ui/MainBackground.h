#pragma once
// The city background drawn by world sprite renderers: the sky (background colour), a strip under
// the buildings and the front buildings (building colour), and the back buildings (building colour
// at half alpha). The back and front sprites scroll their repeating pictures in place.
//
// Placed under a camera canvas, the renderers draw at that canvas's sorting layer and order, kept
// in step every frame (the stage moves its background canvas just below the popup in front); among
// themselves the larger z draws first.

#include "engine/core/Weak.h"
#include "ui/ScrollingBackground.h"

namespace engine {
class SpriteRenderer;
}

class MainBackground : public ScrollingBackground {
  public:
    engine::Weak<engine::SpriteRenderer> m_backgroundRenderer;
    engine::Weak<engine::SpriteRenderer> m_underRenderer;
    engine::Weak<engine::SpriteRenderer> m_backRenderer;
    engine::Weak<engine::SpriteRenderer> m_frontRenderer;

  protected:
    void LateUpdate() override;
    void ApplyColors(int period) override;
    void ApplyOffsets(float back, float front) override;
};
