#pragma once
// Target block: when the last one breaks, every block of the field is destroyed in a wave
// from where it stood.

#include "stage/GameStatus.h"
#include "stage/blocks/BlockController.h"

class TargetBController : public BlockController {
  public:
    ContentsType contentsType = ContentsType::Normal;

    void setup() override;
    void OnDead(bool useEffect) override;

  protected:
    /// Normal stages fail as the base; Bonus stages when the row is below the size; others never.
    bool failsMovingDown() const override;
    /// Keeps the column; the row's point is computed for twice the size in Bonus stages.
    engine::Vector2 lineEndPoint(Point target) const override;
};
