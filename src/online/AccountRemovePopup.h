#pragma once
// The account withdrawal ("AccountRemovePopup"), from the information popup. The remove button
// stays inert (and grey, its locked look; red when active) until the input equals the localised confirmation
// word (text 54; the word's own surrounding spaces are ignored, the input's are not). Removing
// asks the server for the withdrawal behind the loading panel: success clears the preferences and
// quits; a failure shows the code's notice and the panel goes. The back key closes unless the
// panel shows; it is consumed either way.

#include <string>

#include "engine/core/Weak.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Image;
class InputField;
class Transform;
}  // namespace engine
class LoadingPanel;

class AccountRemovePopup : public UIScreen {
  public:
    static constexpr const char* kName = UIScreens::POPUP_ACCOUNT_REMOVE;
    static constexpr const char* kInputName = "ConfirmInput";
    static constexpr const char* kRemoveName = "RemoveButton";
    static constexpr const char* kExitName = "ExitButton";
    /// The confirmation word's text.
    static constexpr int kConfirmWordText = 54;

    /// The word to type, trimmed.
    static std::string ConfirmWord();

    void OnValueChanged(const std::string& s);
    void RemoveBtnCallback();
    void ExitBtnCallback();
    bool backkey() override;

    engine::InputField* input() const { return m_input.get(); }
    bool removeActive() const;
    LoadingPanel* loadingPanel() const { return m_loadingPanel.get(); }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;

  private:
    void tint(bool active);

    engine::Weak<engine::InputField> m_input;
    engine::Weak<engine::Image> m_removeImage;
    engine::Weak<LoadingPanel> m_loadingPanel;
};
