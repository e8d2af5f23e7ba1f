#pragma once
// Quarter block of Bonus stages (every quarter of a mini map cell is one MINI_FULL block): a
// plain block on the fine grid that loses the stage when it comes down to the dead line.

#include "stage/blocks/DefultBController.h"

class MiniBController : public DefultBController {
  protected:
    bool failsMovingDown() const override;
};
