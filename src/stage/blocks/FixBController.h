#pragma once
// Fixed block: never moves down, and the blocks above it stop on it.

#include "stage/blocks/BlockController.h"

class FixBController : public BlockController {
  public:
    void settingDownValue(int maxValue) override;
    void OnDead(bool useEffect) override;
    // The steel rim over the picture (a child "Frame", when the template has one) shows and
    // hides with it.
    void onRenderer() override;
    void offRenderer() override;

  private:
    engine::SpriteRenderer* frame();
};
