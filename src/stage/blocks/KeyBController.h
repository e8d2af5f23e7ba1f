#pragma once
// Key block (SET_KEY_01..05): holds the lock blocks of its number (paired by the stage builder
// in Normal stages); when it dies every one of them opens, and undo reviving it locks them again.
// A glint plays on it while it waits, paused while a hit flashes.

#include <vector>

#include "engine/core/Weak.h"
#include "stage/blocks/BlockController.h"

class KeyBController : public BlockController {
  public:
    std::vector<engine::Weak<BlockController>> lockBlockList;
    engine::Weak<engine::GameObject> idleParticle;

    /// Links a lock (once).
    void Add(BlockController* lock);

    void onBlock() override;
    void onRenderer() override;
    void offRenderer() override;
    void showAttakedEffect(bool isRay) override;
    void setup() override;
    void resurrection() override;
    void OnDead(bool useEffect) override;

  private:
    void setIdle(bool on);
};
