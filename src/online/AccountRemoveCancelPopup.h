#pragma once
// A withdrawn account signing in ("AccountRemoveCancelPopup"): `MainString` (the request and the
// deletion dates, filled by the sign-in flow before it opens the popup) with two choices. Confirm
// quits the game; cancel withdraws the withdrawal (the player is signed in again on success)
// behind the loading panel, which stays kLoadMinSeconds to kLoadMaxSeconds and goes early once
// a sign-in answer arrives; when it goes the popup closes. The back key is consumed and does
// nothing: the player must choose.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class LoadingPanel;

class AccountRemoveCancelPopup : public UIScreen {
  public:
    static constexpr const char* kName = UIScreens::POPUP_ACCOUNT_REMOVE_CANCEL;
    static constexpr const char* kConfirmName = "QuitButton";
    static constexpr const char* kCancelName = "CancelDeletionButton";
    static constexpr float kLoadMinSeconds = 3.f;
    static constexpr float kLoadMaxSeconds = 10.f;

    /// The message shown; empty by default.
    static inline std::string MainString;

    void ConfirmBtnCallback();
    void CancelBtnCallback();
    bool backkey() override { return true; }

    std::string message() const;
    LoadingPanel* loadingPanel() const { return m_loadingPanel.get(); }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Weak<engine::Text> m_mainText;
    engine::Weak<LoadingPanel> m_loadingPanel;
    engine::ListenerId m_signInListener = 0;
};
