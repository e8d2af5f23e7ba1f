#pragma once
// Gives every label below its object one font and best-fit sizing that never grows a label
// beyond the size it was laid out with. Available to scenes; the game's own code does not call it.

#include <string>

#include "engine/core/Component.h"

class FontSetting : public engine::Behaviour {
  public:
    /// The font, as the FontLibrary language code whose family it is ("en", "ja", "th", ...).
    std::string defultFont = "en";

    /// Applies the font and best fit to every label below (inactive ones included).
    void init();
};
