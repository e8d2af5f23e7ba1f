#pragma once
// The language popup ("LanguagePopup"): the sixteen languages, each under its own name. Choosing
// one only selects it; leaving the popup with another language than the current one asks first
// (the game restarts in it through the loading scene), and cancelling that keeps the current one.

#include <array>

#include "engine/core/Weak.h"
#include "ui/LocalizationType.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Transform;
}  // namespace engine

class LanguagePopup : public UIScreen {
  public:
    static constexpr const char* kName = "LanguagePopup";
    /// "The game will restart to apply the new language. Change the language?"
    static constexpr int kChangeText = 2121;
    /// Where the game restarts after a change (the play scene when the build has no such scene).
    static constexpr const char* kRestartScene = "04_Loading";

    LocalizationType selected() const { return m_selectedLanguage; }
    void Select(LocalizationType type);
    void ExitBtnCallback();
    bool backkey() override;
    engine::Button* toggleOf(LocalizationType type) const;

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;

  private:
    void paint();
    std::array<engine::Weak<engine::Button>, 16> m_languageList;
    std::array<engine::Weak<engine::Image>, 16> m_toggleImageList;
    LocalizationType m_selectedLanguage = LocalizationType::en;
};
