#pragma once
// Ray (RAY_WIDTH, RAY_HEIGH, RAY_CROSS): every ball that passes fires it along its row, column
// or both, hitting each unlocked block there with that ball's power. It lasts until the end of
// the first turn a ball passed it.

#include "stage/objects/FieldObject.h"

class BreakOController : public FieldObject {
  public:
    /// Fires the ray with `damage` at every unlocked block in its range.
    void Fire(int damage);
    void OnTurnChanged(int turn, bool isUndo, int downLine) override;

  protected:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
