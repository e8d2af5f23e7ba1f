#pragma once
// The language of one run's pictures (--lang): chosen while the object lives, and the player's
// stored choice ("QRV_LANGUAGE") put back afterwards, so a picture never changes the game.

#include <string>

class ScreenshotLanguage {
  public:
    /// `code` is a table language code ("th", "ja", ...); empty leaves the language alone. An
    /// unknown code is logged and ignored.
    explicit ScreenshotLanguage(const std::string& code);
    ~ScreenshotLanguage();
    ScreenshotLanguage(const ScreenshotLanguage&) = delete;
    ScreenshotLanguage& operator=(const ScreenshotLanguage&) = delete;

  private:
    bool m_active = false;
    bool m_hadChoice = false;
    int m_choice = 0;
};
