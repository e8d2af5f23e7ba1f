#pragma once
// Rockets fired by the Rocket item and rocket blocks. The statics tell the stage flow whether
// rockets are still acting in this turn.

#include "engine/core/Component.h"

class RocketData : public engine::Behaviour {
  public:
    /// Rocket blocks fired rockets in this turn.
    static inline bool UsingTurn = false;
    /// No rocket is in flight.
    static inline bool IsUnused = true;
};
