#pragma once
// The information popup ("InformationPopup"): the player's identity, sign-in and sign-out, cloud
// save and load, the customer-service reward, the help desk, achievements, the privacy options
// (inside the European economic area only) and account deletion.
// Every online row first checks the sign-in ("Please sign in to use this feature.") and the
// internet (the network notice) before it asks the game server.

#include <vector>

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class LoadingPanel;

class InformationPopup : public UIScreen {
  public:
    static constexpr const char* kName = "InformationPopup";

    void SignInBtnCallback();
    void SaveBtnCallback();
    void LoadBtnCallback();
    void CSBtnCallback();
    void HelpBtnCallback();
    void AchievementBtnCallback();
    /// The consent form again (whatever was answered before); its answer then sets the adverts'
    /// consent. The back key waits while the form is open.
    void GdprBtnCallback();
    void WithdrawBtnCallback();
    void ExitBtnCallback();
    bool backkey() override;

    std::string identityLabel() const;
    std::string signInLabel() const;
    bool withdrawShown() const;
    bool gdprShown() const;
    bool isGdprOpen() const { return m_gdprOpen; }
    LoadingPanel* loadingPanel() const { return m_loadingPanel.get(); }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void refresh();
    /// Signed in and online; otherwise the matching notice and false.
    bool online();
    engine::Routine signInRoutine();

    engine::Weak<engine::Text> m_uuidText, m_loginText;
    engine::Weak<engine::Button> m_loginBtn, m_withdrawBtn, m_gdprBtn;
    /// The rows top to bottom; the shown ones are stacked without gaps.
    std::vector<engine::Weak<engine::RectTransform>> m_rows;
    /// The card, as tall as its shown rows.
    engine::Weak<engine::RectTransform> m_card;
    engine::Weak<engine::GameObject> m_signInObject;
    engine::Weak<LoadingPanel> m_loadingPanel;
    bool m_isSignin = false;
    bool m_gdprOpen = false;
};
