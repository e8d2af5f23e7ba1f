#pragma once
// Which language the game is in, straight from the stored choice ("QRV_LANGUAGE"), for code that
// runs without the Localization service. The value is set once start-up has chosen a language;
// before that it reads 0 (none).

#include "ui/LocalizationType.h"

class Language {
  public:
    /// The stored language code. Also puts number formatting on the invariant (classic) locale.
    static LocalizationType GetGameLanguageType();
    /// Same as GetGameLanguageType.
    static LocalizationType GetGameLanguage() { return GetGameLanguageType(); }
    /// Whether the stored language is Korean.
    static bool IsKo() { return GetGameLanguageType() == LocalizationType::ko; }
};
