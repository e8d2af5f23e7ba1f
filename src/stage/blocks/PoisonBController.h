#pragma once
// Poison block: when it breaks, every unlocked block in its range is poisoned for three turns
// (each poison takes a third of the hit points per turn; several stack).

#include "stage/blocks/BlockController.h"

class PoisonBController : public BlockController {
  public:
    static constexpr int kPoisonTurns = 3;
    void OnDead(bool useEffect) override;
};
