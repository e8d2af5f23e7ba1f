#pragma once
// Keeps the ball dead line: the top of a ball resting on the launch line. A ball sliding down
// beside a side wall below it counts as returned.

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

class BallData;

class CheckBallDeadLine : public engine::Behaviour {
  public:
    /// GetPosition(pixel).y + pixel x 0.005 for the current ball type, in world units.
    static inline float ValueY = 0.f;
    /// Recomputes ValueY for the current ball type.
    static void Refresh();

    /// The launcher; looked up in the scene when not given.
    engine::Weak<BallData> ballData;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
