#pragma once
// Left behind by a rocket block that broke: a frame later it picks up to three blocks in play
// and fires a rocket at each from where the launcher stood, then removes itself.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

class BlockController;

class ShootObject : public engine::Behaviour {
  public:
    static constexpr int kMaxRockets = 3;
    /// The highest row a rocket target may stand on.
    static constexpr int kHighestRow = 9;

    /// Starts the launch from `launcher` (which is skipped as a target).
    void Setting(BlockController* launcher);

  protected:
    void OnDisable() override;

  private:
    engine::Routine launch();
    engine::Weak<BlockController> m_launcher;
    engine::Vector3 m_start{};
};
