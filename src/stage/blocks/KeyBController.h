#pragma once
// Key block: holds the lock blocks of its number; when it dies, its locks open for good.

#include <vector>

#include "engine/core/Weak.h"
#include "stage/blocks/BlockController.h"

class KeyBController : public BlockController {
  public:
    std::vector<engine::Weak<BlockController>> lockBlockList;

    void Add(BlockController* lock);
    void OnDead(bool useEffect) override;
    void resurrection() override;
};
