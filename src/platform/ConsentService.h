#pragma once
// The consent wrapper: whether the player is in the European economic area, the privacy-options
// flow, the consent form, the purpose-consent string, and a consent scene with agree and refuse.
//
// This build carries a local stand-in that really works. The economic-area answer is the setting
// "economicArea". The player's answer is stored like the consent platforms store it, as the
// purpose-consent string under "IABTCF_PurposeConsents" in the preference store: ten '1' for
// "accept", ten '0' for "decline" (flushed at once). The form is a full-screen panel with an accept
// and a decline button.
//
// ShowPrivacyOptions answers true when the flow completed (outside the area at once; inside it
// once the player has answered, the form shown only while no answer is stored) and false when the
// consent platform failed (the setting "consentFails", for tests and for trying that path).
// Answers always arrive in a later frame, never inside the call.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Weak.h"

namespace engine {
class Application;
class GameObject;
}  // namespace engine

class ConsentService : public engine::EngineSystem {
  public:
    static constexpr const char* kFormPanel = "ConsentForm";
    static constexpr const char* kAcceptButton = "ConsentAcceptButton";
    static constexpr const char* kDeclineButton = "ConsentDeclineButton";
    static constexpr const char* kPurposeConsentsKey = "IABTCF_PurposeConsents";

    explicit ConsentService(engine::Application& app);
    /// The service of the running application (created on first use); null without one.
    static ConsentService* Get();

    /// Whether the player is in the European economic area (the setting "economicArea").
    bool IsEEA() const;
    /// The stored purpose-consent string; empty before the player answered.
    std::string PurposeConsents() const;
    /// The privacy-options flow; `done(flag)` in a later frame (see above).
    void ShowPrivacyOptions(std::function<void(bool)> done);
    /// Shows the form even when an answer is stored (the information popup's privacy button);
    /// `done` once the player answered.
    void ShowConsentForm(std::function<void()> done);
    /// The consent scene: the form, then `onAgree` or `onRefuse`.
    void ShowConsentScene(std::function<void()> onAgree, std::function<void()> onRefuse);
    /// The form on screen, or null.
    engine::GameObject* form() const { return m_form.get(); }
    /// Forms opened in this run.
    int formsShown() const { return m_formsShown; }

    void PreUpdate() override;

  private:
    void openForm(std::function<void(bool accepted)> answered);
    void answer(bool accepted);

    engine::Weak<engine::GameObject> m_form;
    std::function<void(bool)> m_answered;
    /// Answers that wait for the next frame.
    std::vector<std::function<void()>> m_deferred;
    int m_formsShown = 0;
};
