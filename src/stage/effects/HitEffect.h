#pragma once
// A block's hit flash: restarts when hit again past half its duration, otherwise keeps
// playing; reports when it stops by itself.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

namespace engine {
class ParticleSystem;
}

class HitEffect : public engine::Behaviour {
  public:
    engine::Weak<engine::ParticleSystem> particle;
    float value = 0.5f;
    bool isNoAction = false;
    std::function<void()> onStop;

    void init(std::function<void()> stopCallback) { onStop = std::move(stopCallback); }
    void show();
    void show(engine::Vector2 localPoint);
    void stop();
    bool isPlaying() const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool m_wasPlaying = false;
};
