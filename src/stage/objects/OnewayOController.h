#pragma once
// One-way barrier: a bar across the whole field on line 2 that bounces balls coming down back
// up; its hit points count the bounces left (the last bounce comes after they run out). Balls
// going up pass. It guards the first volley of a stage only: from turn 2 on it is gone.

#include "stage/blocks/BlockController.h"

namespace engine {
class Collider2D;
}

class OnewayOController : public BlockController {
  public:
    /// The line the bar lies on.
    static constexpr int kLine = 2;

    void setPosition(Point p) override;
    engine::Routine changePosition(int turn, bool isUndo, int dValue) override;
    void OnTurnChanged(int turn, bool isUndo, int downLine) override;

  protected:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
