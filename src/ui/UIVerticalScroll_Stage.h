#pragma once
// The stage list: rows of five stages from row 0, as many as there are stages (the list has no
// end: stages past the highest unlocked one show locked). Each time it is shown it starts afresh
// with the row of the highest unlocked stage near the middle.

#include "ui/UIVerticalScroll.h"

class UIVerticalScroll_Stage : public UIVerticalScroll {
  public:
    UIVerticalScroll_Stage() { MIN_INDEX = 0; }
    /// Row of the highest unlocked stage: (stage - 1) / 5.
    static int CurrentRow();

  protected:
    void OnEnable() override;
};
