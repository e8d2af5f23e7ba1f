#pragma once
// "+N" over the launch point when a bonus adds balls: a plus sign and the digits, rising for
// half a second before it hides itself.

#include "stage/effects/SpriteText.h"

class AddText : public SpriteText {
  public:
    /// Shows "+value" (nothing for a negative value) and starts the rise.
    void SetText(int value);

  protected:
    void OnEnable() override;

  private:
    engine::Routine rise();
};
