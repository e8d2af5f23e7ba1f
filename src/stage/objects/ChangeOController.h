#pragma once
// Direction changer: a ball passing through leaves at its speed in a random direction inside
// the aim cone (never downwards). It lasts until the end of the first turn a ball passed it.

#include "stage/objects/FieldObject.h"

class ChangeOController : public FieldObject {
  public:
    void OnTurnChanged(int turn, bool isUndo, int downLine) override;

  protected:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
