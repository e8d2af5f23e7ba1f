#pragma once
// The terms and personal-information agreement of "AgreeScene", shown at the first start on a
// Korean-language device. Two agreements (game terms, personal information), each with its check
// and a detail page; "agree to all" and the terms summary set both; the confirm button is tinted
// COLOR_BUTTON once both are given (COLOR_BUTTON_LOCK before). Confirming stores "QRV_AGREE_INFO",
// runs the privacy-consent flow and moves on to "04_Loading". Exit and the back key quit.
//
// The scene is built by code (RegisterScene); the popup's parts are public so tests and the
// autoplay bot can read its state.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class AgreePopup : public UIScreen {
  public:
    static constexpr const char* kSceneName = "AgreeScene";
    static constexpr const char* kNextScene = "04_Loading";
    static constexpr const char* kAllAgreeButton = "AgreeAllButton";
    static constexpr const char* kGameAgreeButton = "AgreeGameButton";
    static constexpr const char* kPersonalAgreeButton = "AgreePersonalButton";
    static constexpr const char* kTermsButton = "AgreeTermsButton";
    static constexpr const char* kGameDetailButton = "AgreeGameDetailButton";
    static constexpr const char* kPersonalDetailButton = "AgreePersonalDetailButton";
    static constexpr const char* kFoldButton = "AgreeFoldButton";
    static constexpr const char* kConfirmButton = "AgreeConfirmButton";
    static constexpr const char* kExitButton = "AgreeExitButton";
    static constexpr const char* SPRITE_ARROW_FOLD = "Arrow_Fold";
    static constexpr const char* SPRITE_ARROW_UNFOLD = "Arrow_Unfold";
    static constexpr engine::Color COLOR_BUTTON = engine::Color::FromRGBA8(255, 170, 51);
    static constexpr engine::Color COLOR_BUTTON_LOCK = engine::Color::FromRGBA8(84, 92, 120);
    /// Game seconds between the consent answer and the next scene.
    static constexpr float kLeaveSeconds = 1.f;

    /// Registers "AgreeScene".
    static void RegisterScene();
    /// The agreement on screen, or null.
    static AgreePopup* Current();

    bool m_gameAgree = false;
    bool m_personalAgree = false;
    bool m_isClick = false;
    engine::Weak<engine::Image> m_blockImage;
    engine::Weak<engine::Image> m_gameAgreeImage;
    engine::Weak<engine::Image> m_personalAgreeImage;
    engine::Weak<engine::Image> m_allAgreeImage;
    engine::Weak<engine::Image> m_termsImage;
    engine::Weak<engine::Image> m_confirmImage;
    engine::Weak<engine::Image> m_arrowImage;
    engine::Weak<engine::GameObject> m_gameObject;
    engine::Weak<engine::GameObject> m_personalObject;

    bool bothAgreed() const { return m_gameAgree && m_personalAgree; }
    /// Confirmed: the blocking image is on and the consent flow runs.
    bool isConfirmed() const;

    void OnGameAgreeButtonClick();
    void OnPersonalAgreeButtonClick();
    void OnAllAgreeButtonClick();
    void OnPersonalGameAgreeButtonClick();
    void OnFoldButtonClick();
    void OnGameDetailButtonClick();
    void OnPersonalDetailButtonClick();
    void OnExitButtonClick();
    void OnConfirmButtonClick();
    bool backkey() override;

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void refresh();
    void setAll(bool on);
    engine::Routine confirmRoutine();
    static void quit();

    bool m_waitingConsent = false;
};
