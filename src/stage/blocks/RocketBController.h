#pragma once
// Rocket launcher: when it breaks, up to three rockets fly from it at random blocks in play.

#include "stage/blocks/BlockController.h"

class RocketBController : public BlockController {
  public:
    void OnDead(bool useEffect) override;
};
