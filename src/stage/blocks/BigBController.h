#pragma once
// Big block (BIG, 4 x 4 cells): falls as far as every column it covers allows; a fixed block
// (or a chained one, or a big block that stops) under any one of its columns stops it.

#include "stage/blocks/BlockController.h"

class BigBController : public BlockController {
  public:
    void settingDownValue(int maxValue) override;
};
