#pragma once
// Ball pictures: bright, mostly white designs (the game tints them by power), each exactly the
// ball's diameter (`pixel` hundredths of a unit), drawn at 200 pixels per unit (stored at the
// field's 100).

#include <string>

#include "Canvas.h"

namespace content {

class BallArt {
  public:
    static constexpr float kPpu = 200.f;

    /// The design of ball `id` (0..12; others get the plain glossy ball) at `pixel` hundredths.
    static Canvas Draw(int id, int pixel);
};

}  // namespace content
