#pragma once
// Healer (HEAL_WIDTH, _HEIGHT, _CROSS, _AROUND): after it has moved with the field, it marks
// every block in its range for healing; at the turn's end they heal (up to their starting hit
// points) and its beam shows.

#include "stage/blocks/BlockController.h"
#include "stage/blocks/RangeBlockLook.h"

class HealBController : public BlockController {
  public:
    RangeBlockLook look;
    bool m_isUsingHeal = false;

    void onRenderer() override;
    void offRenderer() override;
    void showAttakedEffect(bool isRay) override;
    void OnFinishedTurn(bool isUndo) override;
    void apply(GameStatus status) override;
    using BlockController::apply;
};
