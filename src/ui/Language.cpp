#include "ui/Language.h"

#include <locale>

#include "platform/PlayerPrefs.h"
#include "ui/Localization.h"

LocalizationType Language::GetGameLanguageType() {
    // Numbers the game writes (saves, server fields) must not follow the user's locale.
    if (std::locale() != std::locale::classic()) std::locale::global(std::locale::classic());
    return static_cast<LocalizationType>(PlayerPrefs::GetInt(Localization::KEY_LANGUAGE, 0));
}
