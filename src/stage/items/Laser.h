#pragma once
// The line sweep: a beam along one row of the field that destroys every block it crosses (the
// Clean item, and the rows a continue clears).

#include "stage/GameStatus.h"

class Laser {
  public:
    /// Length of the sweep from the field's left edge, in world units (the field is 7.02 wide).
    static constexpr float kLength = 7.7999997f;

    /// Destroys outright every block in play (on the layers "Block" and "Trigger_Block") along
    /// row `line`: a ray from the left edge, a 0.39 box in Line stages. True when one of them
    /// took the hit. The beam shows when something was hit, or always with `isUnusedShowing`.
    static bool Use(ContentsType type, int line, bool isUnusedShowing);
};
