#pragma once
// Block pictures: one cell of the field (0.78 units), drawn at 200 pixels per unit and stored
// at the field's 100 (gen_art reduces them).

#include "Canvas.h"

namespace content {

class BlockArt {
  public:
    static constexpr int kSize = 156;  // pixels of one cell
    static constexpr float kPpu = 200.f;

    /// The kinds that have a picture per hit-point ratio, and their shapes.
    static constexpr int kKinds[] = {1100, 1200, 1201, 1202, 1203, 1204};

    /// Picture `index` (0 weakest .. 7 strongest) of a plain, triangular or round kind.
    static Canvas Ramp(int kind, int index);
    /// The fixed block's own picture: riveted steel (shown until its hit points pick a picture).
    static Canvas Fix();
    /// Laid over a fixed block's hit-point picture: a riveted steel rim, clear in the middle
    /// where the number sits, so the block reads as bolted in place.
    static Canvas FixFrame();
    /// The target block: a glowing gold bullseye.
    static Canvas Target();
};

}  // namespace content
