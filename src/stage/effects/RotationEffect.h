#pragma once
// On the rotation effect of a two-by-two rotating block: runs an action once the effect has
// (nearly) played out, so the block turns its picture when the swirl is over. Hidden early, the
// effect still runs its pending action at once.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace engine {
class ParticleSystem;
}

class RotationEffect : public engine::Behaviour {
  public:
    /// Seconds between looks at the effect (scaled).
    static constexpr float sTime = 0.01f;
    /// Share of the effect's duration after which the action runs.
    static constexpr float kDoneAt = 0.95f;

    engine::Weak<engine::ParticleSystem> particle;
    /// Run once, then cleared.
    std::function<void()> action;

    /// Watches the first particle system below this object and runs `action` when it is done.
    void Init(std::function<void()> onDone);

  protected:
    void OnDisable() override;

  private:
    engine::Routine watch();
    void runAction();
};
