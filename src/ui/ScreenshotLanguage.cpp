/*
 * Overrides the stored language preference from construction to destruction; m_active is set only
 * for a recognised code, so otherwise the destructor leaves the preferences alone.
 */
#include "ui/ScreenshotLanguage.h"

#include "engine/core/Log.h"
#include "platform/PlayerPrefs.h"
#include "ui/Localization.h"
#include "ui/LocalizationType.h"

ScreenshotLanguage::ScreenshotLanguage(const std::string& code) {
    if (code.empty()) return;
    for (LocalizationType type : kAllLanguages)
        if (LanguageName(type) == code) {
            m_active = true;
            // Recorded separately because GetInt's default of 0 looks the same as a stored 0; the
            // destructor then knows whether to restore the value or delete the key.
            m_hadChoice = PlayerPrefs::HasKey(Localization::KEY_LANGUAGE);
            m_choice = PlayerPrefs::GetInt(Localization::KEY_LANGUAGE, 0);
            // Read when the language service starts, as the player's own choice would be.
            PlayerPrefs::SetInt(Localization::KEY_LANGUAGE, static_cast<int>(type));
            return;
        }
    engine::Log::Error(
        "--lang takes a language code (ko en ja zhs zht ru fr de es pt it tr hi th id vi), not {0}", code);
}

ScreenshotLanguage::~ScreenshotLanguage() {
    if (!m_active) return;
    if (m_hadChoice)
        PlayerPrefs::SetInt(Localization::KEY_LANGUAGE, m_choice);
    else
        PlayerPrefs::DeleteKey(Localization::KEY_LANGUAGE);
    PlayerPrefs::Save();
}
