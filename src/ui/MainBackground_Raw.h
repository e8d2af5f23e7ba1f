#pragma once
// The city background drawn with raw UI images: the sky (background colour), a static layer and
// the front buildings (building colour), and the back buildings (building colour at half alpha).
// The back and front images scroll by moving the x of their texture rectangle, whose size stays
// as set; their textures repeat.

#include "engine/core/Weak.h"
#include "ui/ScrollingBackground.h"

namespace engine {
class RawImage;
}

class MainBackground_Raw : public ScrollingBackground {
  public:
    engine::Weak<engine::RawImage> m_backImage;
    engine::Weak<engine::RawImage> m_frontImage;
    engine::Weak<engine::RawImage> m_staticImage;
    engine::Weak<engine::RawImage> m_backgroundImage;

  protected:
    void ApplyColors(int period) override;
    void ApplyOffsets(float back, float front) override;
};
