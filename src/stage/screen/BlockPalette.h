#pragma once
// The colour-blind-safe block palette of the options: the block pictures' eight hit-point
// colours (cyan to pink, which red-green colour blindness runs together) are redrawn along a
// blue-to-orange ramp that also steps in lightness. The shading of each picture is kept: every
// pixel keeps its brightness relative to the picture's face colour. Chosen in the preference
// "QRV_COLOR_BLIND" (0 or 1) and applied at once to the blocks on the field.

#include <array>

#include "engine/core/Math.h"

class BlockPalette {
  public:
    static constexpr const char* KEY_COLOR_BLIND = "QRV_COLOR_BLIND";
    /// Face colours of the safe ramp, weakest (0) to strongest (7).
    static const std::array<engine::Color, 8> kSafeRamp;

    static bool IsColorBlind();
    /// Stores the choice and redraws the field's blocks.
    static void SetColorBlind(bool on);
    /// Gives the block field the pictures of the chosen palette and refreshes every block (the
    /// originals are kept, so switching back restores them). Nothing without a block field.
    static void Apply();
};
