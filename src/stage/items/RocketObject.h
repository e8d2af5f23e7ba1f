#pragma once
// One rocket: swings out through a lower corner of the field on a quadratic curve to its
// target, and destroys it outright if it is still there when the rocket arrives.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

class BlockController;

class RocketObject : public engine::Behaviour {
  public:
    /// Curve steps of the flight, one physics step each.
    static constexpr int kSteps = 20;
    /// Seconds the rocket faces its way before it flies.
    static constexpr float kAimPause = 0.2f;

    engine::Weak<BlockController> targetBlock;

    /// Gives the rocket its target, which starts its flight from where it stands.
    void setTargetBlock(BlockController* target);

    /// Point of the quadratic curve through p0, p1 (control) and p2 at t.
    static engine::Vector2 Bezier(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, float t);

  private:
    engine::Routine fly();
    void face(engine::Vector2 towards);
};
