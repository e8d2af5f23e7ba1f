#pragma once
// The nickname change ("RenamePopup"), opened from the ranking popup. A nickname has at most
// kMaxLength characters, each an ASCII letter or digit; anything else is undone as it is typed
// (a pasted text with one such character is undone whole). Confirming sends the new nickname
// behind the loading panel, only online, with at least kPrice rubies, and only when it differs
// from the current one; the rubies are spent after the server accepted it. The server's refusals
// -2 (taken) and -3 (not allowed) have their own notices; any other failure is the network
// notice.

#include <string>

#include "engine/core/Weak.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class InputField;
class Text;
class Transform;
}  // namespace engine
class LoadingPanel;

class RenamePopup : public UIScreen {
  public:
    static constexpr const char* kName = UIScreens::POPUP_RENAME;
    static constexpr const char* kInputName = "NicknameInput";
    static constexpr const char* kConfirmName = "ConfirmButton";
    static constexpr const char* kExitName = "ExitButton";
    static constexpr int kMaxLength = 13;
    static constexpr int kPrice = 100;
    /// Analytics place of the spent rubies.
    static constexpr const char* kRubyPlace = "nickname";
    /// Server refusals of a nickname.
    static constexpr int kCodeTaken = -2;
    static constexpr int kCodeRefused = -3;
    static constexpr float kLoadMinSeconds = 2.f;
    static constexpr float kLoadMaxSeconds = 5.f;

    /// Whether `text` may be a nickname (not empty is not checked here).
    static bool IsValidNickname(const std::string& text);

    /// Each change of the input's text; each end of an edit.
    void OnValueChanged(const std::string& s);
    void OnEndEdit(const std::string& s);
    void ConfirmBtnCallback();
    void ExitBtnCallback();
    bool backkey() override;

    engine::InputField* input() const { return m_input.get(); }
    std::string shownNickname() const;
    LoadingPanel* loadingPanel() const { return m_loadingPanel.get(); }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;

  private:
    void putBack();

    engine::Weak<engine::InputField> m_input;
    engine::Weak<engine::Text> m_nicknameText;
    engine::Weak<LoadingPanel> m_loadingPanel;
    std::string m_preValue;
};
