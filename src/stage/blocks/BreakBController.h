#pragma once
// Breaker (BREAK_WIDTH, _HEIGHT, _CROSS, _AROUND): when it breaks, every block in its range
// breaks at once, locked or not; a breaker among them sets off its own range in turn.

#include "stage/blocks/BlockController.h"
#include "stage/blocks/RangeBlockLook.h"

class BreakBController : public BlockController {
  public:
    RangeBlockLook look;

    void onRenderer() override;
    void offRenderer() override;
    void showAttakedEffect(bool isRay) override;
    void OnDead(bool useEffect) override;
};
