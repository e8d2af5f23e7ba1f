#pragma once
// Keeps the ball dead line: the top of a ball resting on the launch line. A ball sliding down
// beside a side wall below it counts as returned.

#include "engine/core/Component.h"

class CheckBallDeadLine : public engine::Behaviour {
public:
    static inline float ValueY = 0.f;
    /// Recomputes ValueY for the current ball type.
    static void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
