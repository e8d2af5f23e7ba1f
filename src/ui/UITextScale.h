#pragma once
// The larger-text setting: every label built by the UI skin remembers its design size and is
// drawn at that size times the player's text scale. Changing the setting applies to every
// label on screen at once and is kept in the preference "QRV_LARGE_TEXT" (0 or 1).

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class UITextScale : public engine::Behaviour {
  public:
    static constexpr const char* KEY_LARGE_TEXT = "QRV_LARGE_TEXT";
    /// How much larger the larger text is.
    static constexpr float kLargeFactor = 1.2f;

    /// The label's design size; it is drawn at this size times Factor().
    int baseSize = 28;

    /// Gives `text` the design size `size` (scaled now) and keeps it up to date.
    static void Track(engine::Text* text, int size);
    static bool IsLarge();
    /// Stores the setting and re-sizes every tracked label.
    static void SetLarge(bool large);
    static float Factor();
    /// Sizes the label of this component from its design size.
    void Apply();
};
