#pragma once
// What the pick-up, the ray and the direction changer share: they stand on the grid like blocks
// and move down with the field, but balls pass through their trigger, and each acts when a ball
// enters. Not blocks (never scored, never end the stage), not hurt by rays. `isTriggerEnter`
// (used in this turn, or collected) is the state undo saves through triggerEnter().

#include "stage/blocks/BlockController.h"

namespace engine {
class Collider2D;
}
class BallController;

class FieldObject : public BlockController {
  public:
    bool isTriggerEnter = false;

    void offBlock(bool renderOn) override;
    void onBlock() override;
    void resurrection() override { isTriggerEnter = false; }
    bool OnAttackedRay(bool, engine::Vector2, int, RangeType) override { return false; }

  protected:
    /// The launcher's ball that `other` belongs to, or null (only balls count).
    BallController* ballOf(engine::Collider2D* other) const;
    /// Counts the first use in a turn for the field's item counter.
    void countFirstUse();
    /// The ray and the direction changer leave the field at the end of a turn they were used in.
    void leaveWhenUsed(bool isUndo);
};
