#pragma once
// The line sweep: clears one row of the field (the Clean item and the continue).

#include "stage/GameStatus.h"

class Laser {
  public:
    /// Kills every block in play on `line`; true when the row held one. With `isUnusedShowing`
    /// the beam shows even over an empty row.
    static bool Use(ContentsType type, int line, bool isUnusedShowing);
};
