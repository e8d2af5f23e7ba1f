#pragma once
// On an effect object: plays its particle systems when shown and hides the object once the
// first system has run (the object then goes back to its pool).

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace engine {
class ParticleSystem;
}

class BaseParticle : public engine::Behaviour {
  public:
    bool isPlayOnAwake = true;
    bool isLooping = false;
    std::vector<engine::Weak<engine::ParticleSystem>> particleArray;
    std::function<void()> onStop;
    /// Hide the object when the effect ends (pooled effects).
    bool hideWhenDone = true;

    void setting(std::function<void()> stopCallback) { onStop = std::move(stopCallback); }
    void Show();
    bool isPlaying() const;
    void stop();

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void play();
    engine::Routine watch();
};
