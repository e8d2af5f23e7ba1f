#pragma once
// Gives every label below its object one font. Available to scenes; the game's own code does
// not call it.

#include <string>

#include "engine/core/Component.h"

class FontChanger : public engine::Behaviour {
  public:
    /// The font, as the FontLibrary language code whose family it is ("en", "ja", "th", ...).
    std::string m_font = "en";

    /// Applies the font to every label below (inactive ones included).
    void ChangeFont();
};
