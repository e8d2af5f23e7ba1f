#pragma once
// The rising "10" shown where a block broke: scaled to 1.6, it climbs 0.75 units over 30
// short steps and hides itself, ready for reuse from the stage's pool.

#include "stage/effects/SpriteText.h"

class ScoreText : public SpriteText {
  public:
    /// Shows `value` here and starts the rise.
    void Show(int value);

  protected:
    void OnEnable() override;

  private:
    engine::Routine rise();
};
