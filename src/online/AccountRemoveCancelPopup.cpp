/*
 * Shows a player whose account awaits deletion a message with two ways on: quit the game or take
 * the request back. Build wires both buttons through weak references and activates the frame last,
 * once the label and panel that the handlers read are set. OnEnable fills the label and listens
 * for sign-in answers until OnDisable. Cancelling sends the request and shows the loading panel;
 * the popup closes from that panel's callback, so the sign-in listener only has to hide the panel.
 */
#include "online/AccountRemoveCancelPopup.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "ui/AudioManager.h"
#include "ui/LoadingPanel.h"
#include "ui/LocalizationTextIds.h"
#include "ui/UISkin.h"

using engine::TextAnchor;
using UISkin::Box;

namespace {
constexpr float kWidth = 620.f, kHeight = 700.f;
constexpr float kSide = 40.f;
}  // namespace

void AccountRemoveCancelPopup::OnEnable() {
    // MainString has to be set before the popup is enabled: it is copied here and not read again
    // until the next enable. The text UISkin::Text returns is dropped; the call is made for its
    // effect on the label.
    if (engine::Text* t = m_mainText.get()) {
        UISkin::Text(static_cast<int>(OnlineText::DELETION_PENDING), t);  // the language's font
        t->text = MainString;
    }
    if (UserManager* user = UserManager::Instance()) {
        engine::Weak<AccountRemoveCancelPopup> self = this;
        // The bool is ignored, so either answer ends the wait. The weak reference covers an answer
        // that comes after the popup is gone.
        m_signInListener = user->OnSignIn.Add([self](bool) {
            AccountRemoveCancelPopup* p = self.get();
            LoadingPanel* panel = p ? p->m_loadingPanel.get() : nullptr;
            if (panel && panel->isActive()) panel->Hide();
        });
    }
}

void AccountRemoveCancelPopup::OnDisable() {
    if (UserManager* user = UserManager::Existing()) user->OnSignIn.Remove(m_signInListener);
    m_signInListener = 0;
}

std::string AccountRemoveCancelPopup::message() const {
    engine::Text* t = m_mainText.get();
    return t ? t->text : std::string();
}

void AccountRemoveCancelPopup::ConfirmBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    if (engine::Application* app = engine::Application::Current()) app->Quit(0);
}

void AccountRemoveCancelPopup::CancelBtnCallback() {
    LoadingPanel* panel = m_loadingPanel.get();
    // An active panel means a cancel request is already running, so a second press is dropped
    // before it can send another.
    if (!panel || panel->isActive()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    if (UserManager* user = UserManager::Instance()) user->RequestCancelWithdrawal(nullptr, nullptr);
    engine::Weak<AccountRemoveCancelPopup> self = this;
    panel->Show(kLoadMinSeconds, kLoadMaxSeconds, [self] {
        if (AccountRemoveCancelPopup* p = self.get()) p->close();
    });
}

engine::GameObject* AccountRemoveCancelPopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, false);
    auto* p = f.root->AddComponent<AccountRemoveCancelPopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(OnlineText::DELETION_PENDING));
    engine::Weak<AccountRemoveCancelPopup> self = p;
    p->m_mainText = UISkin::AddLabel(Box("Message", f.card, kSide, 116.f, kWidth - 2.f * kSide, 380.f), "",
                                     30, c.text, TextAnchor::MiddleCenter, false);
    // (620 - 80 - 20) / 2 gives 260 per button: the first spans 40 to 300, the second 320 to 580,
    // leaving the same 40 margin on both sides.
    const float bw = (kWidth - 2.f * kSide - 20.f) * 0.5f;
    UISkin::LabelButton quit = UISkin::MakeButton(kConfirmName, f.card, kSide, kHeight - 140.f, bw, 90.f,
                                                  UISkin::ButtonColor::Gray, "");
    UISkin::SetText(quit.label, static_cast<int>(UIText::QUIT));
    quit.button->onClick.Add([self] {
        if (AccountRemoveCancelPopup* o = self.get()) o->ConfirmBtnCallback();
    });
    UISkin::LabelButton cancel = UISkin::MakeButton(kCancelName, f.card, kSide + bw + 20.f, kHeight - 140.f,
                                                    bw, 90.f, UISkin::ButtonColor::Green, "");
    UISkin::SetText(cancel.label, static_cast<int>(UIText::CANCEL_DELETION));
    cancel.button->onClick.Add([self] {
        if (AccountRemoveCancelPopup* o = self.get()) o->CancelBtnCallback();
    });
    p->m_loadingPanel = LoadingPanel::Build(f.root->transform());
    f.root->SetActive(true);
    return f.root;
}
