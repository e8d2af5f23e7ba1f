#pragma once
// Chain block: chained, it does not move down (the blocks above stop on it) and a ball hit only
// breaks the chain; unchained, it is a plain block. Rays damage it chained or not.

#include "stage/blocks/LockBController.h"

class ChainBController : public LockBController {
  public:
    void settingDownValue(int maxValue) override;
    void OnDead(bool useEffect) override;
    bool OnAttackedBall(engine::Vector2 point, int damage) override;
    bool OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType) override;
};
