/*
 * Asks the player for advert consent in a panel, stores the answer in the preferences and reports
 * it to the caller. The three Show calls differ in when they open the form and in what they pass
 * on; each wraps its callback for openForm, which keeps it until a button leads to answer().
 * Callbacks never run directly: they are queued in m_deferred and PreUpdate runs them.
 */
#include "platform/ConsentService.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Settings.h"
#include "platform/VendorPanel.h"

namespace {
constexpr const char* kAccepted = "1111111111";
constexpr const char* kDeclined = "0000000000";
const engine::Color kAccent = engine::Color::FromRGBA8(66, 165, 245);
}  // namespace

ConsentService::ConsentService(engine::Application&) {}

ConsentService* ConsentService::Get() {
    engine::Application* app = engine::Application::Current();
    return app ? &app->GetSystem<ConsentService>() : nullptr;
}

bool ConsentService::IsEEA() const {
    return Settings::GetBool("economicArea", false);
}

std::string ConsentService::PurposeConsents() const {
    return PlayerPrefs::GetString(kPurposeConsentsKey);
}

void ConsentService::ShowPrivacyOptions(std::function<void(bool)> done) {
    if (Settings::GetBool("consentFails", false)) {
        engine::Log::Warning("ConsentService - the consent platform could not be reached");
        m_deferred.push_back([done] {
            if (done) done(false);
        });
        return;
    }
    // A stored refusal is a non-empty string too, so a player who declined is not asked again
    // here.
    if (!IsEEA() || !PurposeConsents().empty()) {
        m_deferred.push_back([done] {
            if (done) done(true);
        });
        return;
    }
    // The flag is dropped on purpose: true tells the caller that the flow completed, not that the
    // player accepted.
    openForm([done](bool) {
        if (done) done(true);
    });
}

void ConsentService::ShowConsentForm(std::function<void()> done) {
    openForm([done](bool) {
        if (done) done();
    });
}

void ConsentService::ShowConsentScene(std::function<void()> onAgree, std::function<void()> onRefuse) {
    openForm([onAgree, onRefuse](bool accepted) {
        if (accepted && onAgree) onAgree();
        if (!accepted && onRefuse) onRefuse();
    });
}

// There is one form and one pending callback. Opening a second form replaces both, so the earlier
// caller gets no answer.
void ConsentService::openForm(std::function<void(bool)> answered) {
    if (engine::GameObject* open = form()) VendorPanel::Close(open);
    m_answered = std::move(answered);
    ++m_formsShown;
    VendorPanel::Parts parts =
        VendorPanel::Open(kFormPanel, VendorText::ConsentTitle, VendorText::ConsentBody,
                          {{kAcceptButton, VendorText::ConsentAccept, [this] { answer(true); }},
                           {kDeclineButton, VendorText::ConsentDecline, [this] { answer(false); }}},
                          kAccent);
    m_form = parts.root;
}

void ConsentService::answer(bool accepted) {
    if (engine::GameObject* open = form()) VendorPanel::Close(open);
    m_form.reset();
    PlayerPrefs::SetString(kPurposeConsentsKey, accepted ? kAccepted : kDeclined);
    PlayerPrefs::Save();
    engine::Log::Info("ConsentService - the player {0} the advert consent", accepted ? "gave" : "refused");
    // The answer is stored before this is queued, so a callback that reads PurposeConsents() sees
    // the new string.
    auto answered = std::exchange(m_answered, {});
    m_deferred.push_back([answered, accepted] {
        if (answered) answered(accepted);
    });
}

void ConsentService::PreUpdate() {
    // The queue is taken out before the loop. A callback that queues another answer adds to the
    // fresh list, which waits for the next PreUpdate and leaves this iteration intact.
    for (auto& deferred : std::exchange(m_deferred, {})) deferred();
}
