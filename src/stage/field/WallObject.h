#pragma once
// A wall of the field: shows its hit effect when a ball touches it.

#include "engine/core/Component.h"

class WallObject : public engine::Behaviour {
  protected:
    void OnCollisionEnter2D(engine::Collision2D& collision) override;
};
