#pragma once
// A picture in an effect that flashes and fades: each time its object is shown it starts at
// `fromAlpha` and `fromScale` and eases out to nothing and `toScale` over `duration` seconds of
// scaled time (the laser's glow, the undo's screen flash).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

namespace engine {
class SpriteRenderer;
}

class FlashSprite : public engine::Behaviour {
  public:
    float duration = 0.35f;
    float fromAlpha = 1.f;
    engine::Vector3 fromScale{1.f, 1.f, 1.f};
    engine::Vector3 toScale{1.f, 1.f, 1.f};

    /// Share of the fade done, 0..1.
    float progress() const { return duration > 0.f ? m_elapsed / duration : 1.f; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void apply();
    engine::Weak<engine::SpriteRenderer> m_renderer;
    float m_elapsed = 0.f;
};
