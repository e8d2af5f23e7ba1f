/*
 * Builds and runs a popup card of account and support buttons. Build() creates the widgets, binds
 * the clicks through weak pointers and switches the root on; refresh() then fits the labels, the
 * conditional rows and the card's height to the sign-in state, and runs again after a sign-in or a
 * sign-out. Save, load and the support reward pass online() first, show the loading panel and hide
 * it from their completion lambdas. m_isSignin and m_gdprOpen mark work still in progress and,
 * together with an active loading panel, hold off the back key.
 */
#include "ui/InformationPopup.h"

#include <vector>

#include "app/Adapter.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/ServerManager.h"
#include "platform/ConsentService.h"
#include "platform/Reachability.h"
#include "profile/RewardType.h"
#include "profile/UserManager.h"
#include "ui/AudioManager.h"
#include "ui/LoadingPanel.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UIManager.h"
#include "ui/UISkin.h"
#include "ui/UITextScale.h"

using engine::TextAnchor;
using UISkin::Box;

namespace {
// The height is only what the frame is built with; refresh() replaces it with one worked out from
// the shown rows.
constexpr float kWidth = 640.f, kHeight = 1000.f;
/// The first row's top and the rows' pitch, canvas units.
constexpr float kRowsTop = 214.f, kRowPitch = 96.f;
/// Below the last row; and the reference screen's height the card is centred in.
constexpr float kCardFoot = 24.f, kScreenHeight = 1280.f;
/// Longest a sign-in is waited for, in real seconds.
constexpr float kSignInWait = 10.f;

void sound(bool positive) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(positive);
}

// A missing server manager counts as signed out, so callers need no null check of their own.
bool signedIn() {
    ServerManager* server = ServerManager::Existing();
    return server && server->IsSignIn();
}
}  // namespace

void InformationPopup::OnEnable() {
    refresh();
}

void InformationPopup::OnDisable() {
    // A popup closed in the middle of a sign-in must not come back with the waiting cover still
    // over it.
    if (engine::GameObject* o = m_signInObject.get()) o->SetActive(false);
}

void InformationPopup::refresh() {
    // Read once, so that the identity, the login caption and the delete-account row agree with
    // each other within one pass.
    bool in = signedIn();
    if (engine::Text* t = m_uuidText.get()) {
        UserManager* user = UserManager::Instance();
        // GUEST also stands in when there is a sign-in but no user profile to take the UUID from.
        t->text = in && user ? engine::Format("UUID: {0}", user->UUID()) : std::string("GUEST");
    }
    if (engine::Text* t = m_loginText.get())
        UISkin::SetText(t, static_cast<int>(in ? Text::SIGNOUT : Text::SIGNIN));
    if (engine::Button* b = m_withdrawBtn.get()) b->gameObject()->SetActive(in);
    ConsentService* consent = ConsentService::Get();
    // No consent service means no privacy row, the same as for a player outside the EEA.
    if (engine::Button* b = m_gdprBtn.get()) b->gameObject()->SetActive(consent && consent->IsEEA());
    // The stacking reads the rows' active flags, so it has to come after the two SetActive calls
    // above. A hidden row is skipped without advancing y, and the next shown row moves up into its
    // place.
    float y = kRowsTop;
    for (auto& row : m_rows) {
        engine::RectTransform* rt = row.get();
        if (!rt || !rt->gameObject()->activeSelf()) continue;
        rt->SetAnchoredPosition({rt->anchoredPosition().x, -y});
        y += kRowPitch;
    }
    if (engine::RectTransform* card = m_card.get()) {
        // With six of the eight rows shown, y ends at 214 + 6 * 96 = 790 and h is 814, so the card
        // sits at -(1280 - 814) / 2 = -233. With all eight, h is 1006 and the card sits at -137.
        const float h = y + kCardFoot;
        card->SetSizeDelta({kWidth, h});
        card->SetAnchoredPosition({card->anchoredPosition().x, -(kScreenHeight - h) * 0.5f});
    }
}

bool InformationPopup::online() {
    // The sign-in is tested before the network, so a player who is both signed out and offline
    // gets one notice, the one about signing in.
    if (!signedIn()) {
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::SIGNIN_MAIN));
        return false;
    }
    if (!Reachability::IsReachable()) {
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
        return false;
    }
    return true;
}

// ---- buttons ------------------------------------------------------------------------------------------

void InformationPopup::SignInBtnCallback() {
    sound(true);
    ServerManager* server = ServerManager::Instance();
    // Taps are ignored while the server is signing in or this popup's own routine is waiting. The
    // first test also covers a sign-in that outlasted the routine's ten seconds.
    if (!server || server->IsSigning() || m_isSignin) return;
    if (server->IsSignIn()) {
        // The question can still be open after this popup is destroyed. The sign-out then goes
        // ahead, and only the refresh is dropped.
        engine::Weak<InformationPopup> self = this;
        NoticePopup::TwoButtonShow(-1, static_cast<int>(Text::SIGNOUT_MAIN), [self] {
            if (ServerManager* s = ServerManager::Instance()) s->SignOut(true);
            if (InformationPopup* p = self.get()) p->refresh();
        });
        return;
    }
    if (!Reachability::IsReachable()) {
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
        return;
    }
    StartCoroutine(signInRoutine());
}

// Starts the sign-in, then polls once a second until the server is no longer signing or ten
// seconds have passed. The outcome is not taken from how the loop ended but from signedIn()
// afterwards, so a refusal, a missing server and a timeout all lead to the same network notice.
engine::Routine InformationPopup::signInRoutine() {
    m_isSignin = true;
    if (engine::GameObject* o = m_signInObject.get()) o->SetActive(true);
    // Through the profile, so the account's copy is reconciled and its token kept.
    if (UserManager* user = UserManager::Instance()) user->SignIn();
    ServerManager* server = nullptr;
    float waited = 0.f;
    while (waited < kSignInWait) {
        // Waits in real time, so a paused or slowed game clock does not stretch the limit. Since
        // the wait comes before the first test, the cover stays up for at least about a second.
        co_await engine::WaitForSecondsRealtime(1.f);
        waited += 1.f;
        server = ServerManager::Existing();
        if (!server || !server->IsSigning()) break;
    }
    if (!signedIn()) NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
    // Cleared before refresh() and on success and failure alike; while it is set, both the login
    // button and the back key do nothing.
    m_isSignin = false;
    if (engine::GameObject* o = m_signInObject.get()) o->SetActive(false);
    refresh();
}

void InformationPopup::SaveBtnCallback() {
    sound(true);
    if (!online()) return;
    LoadingPanel* panel = m_loadingPanel.get();
    // The panel goes up before the managers are looked up, so the early return below has to take
    // it down again.
    if (panel) panel->Show(LoadingPanel::kDefaultMaxTime, {});
    ServerManager* server = ServerManager::Instance();
    UserManager* user = UserManager::Instance();
    if (!server || !user) {
        if (panel) panel->Hide();
        return;
    }
    // The reply may arrive after the panel is destroyed, so the lambdas hold it weakly. They do
    // not touch the popup itself, and the result notice appears even if the popup has gone by
    // then.
    engine::Weak<LoadingPanel> weak = panel;
    server->SaveToServer(
        user->data().ToJson(),
        [weak] {
            if (LoadingPanel* p = weak.get()) p->Hide();
            NoticePopup::OneButtonShow(-1, static_cast<int>(Text::SAVE_SUCCESS));
        },
        [weak](int) {
            if (LoadingPanel* p = weak.get()) p->Hide();
            NoticePopup::OneButtonShow(-1, static_cast<int>(Text::SAVE_FAIL));
        });
}

void InformationPopup::LoadBtnCallback() {
    sound(true);
    if (!online()) return;
    UserManager* user = UserManager::Instance();
    LoadingPanel* panel = m_loadingPanel.get();
    // Unlike saving, loading does not start without a loading panel.
    if (!user || !panel) return;
    panel->Show(LoadingPanel::kDefaultMaxTime, {});
    engine::Weak<LoadingPanel> weak = panel;
    // One closure serves as both callbacks, so the panel goes down whichever of them is called.
    auto hide = [weak] {
        if (LoadingPanel* p = weak.get()) p->Hide();
    };
    user->LoadFromServerWithPopup(hide, hide);
}

// Claims one support reward in steps: fetch the list, claim the first entry's code, apply what
// comes back. The steps leave their result in received and claimed, and whenGone, handed to the
// panel, turns that into reward popups or the failure notice.
void InformationPopup::CSBtnCallback() {
    sound(true);
    if (!online()) return;
    LoadingPanel* panel = m_loadingPanel.get();
    // Shared ownership, because the callbacks run after this function has returned and have to
    // write to the same values that whenGone reads.
    auto received = std::make_shared<std::vector<RewardPackage>>();
    auto claimed = std::make_shared<bool>(false);
    auto whenGone = [received, claimed] {
        // claimed starts false and only the claim's success callback sets it. An empty list, a
        // missing user and a failed request therefore all end in the failure notice without any
        // code of their own.
        if (!*claimed) {
            NoticePopup::OneButtonShow(-1, static_cast<int>(Text::REWARD_FAIL));
            return;
        }
        RewardPopup* popup = nullptr;
        // Types other than 1 to 5 and Ball get no popup. The success text is set only on the popup
        // returned by the last Show: for packages of types 2 and 5, that is the one from type 5.
        for (const RewardPackage& p : *received)
            if ((p.Type >= 1 && p.Type <= 5) || p.Type == static_cast<int>(RewardType::Ball))
                popup = RewardPopup::Show(p.Type, p.Amount);
        if (popup) popup->SetText(static_cast<int>(Text::REWARD_SUCCESS));
    };
    if (panel) panel->Show(2.f, 10.f, whenGone);
    engine::Weak<LoadingPanel> weak = panel;
    auto hide = [weak] {
        if (LoadingPanel* p = weak.get()) p->Hide();
    };
    UserManager* user = UserManager::Instance();
    if (!user) return hide();
    user->GetCSReward(
        [received, claimed, hide] {
            UserManager* u = UserManager::Instance();
            if (!u || u->CSRewardList().empty()) return hide();
            // Only the first entry is claimed per tap; further ones need another tap. The code is
            // copied out, so it does not depend on the list staying unchanged during the request.
            std::string code = u->CSRewardList().front().code;
            u->ReceiveCSReward(
                code,
                [received, claimed, hide](const CSReward& reward) {
                    if (UserManager* u2 = UserManager::Instance()) *received = u2->ApplyCSReward(reward);
                    *claimed = true;
                    // Must stay after the two assignments above, because whenGone judges the claim
                    // by them once the panel goes.
                    hide();
                },
                hide);
        },
        [hide](int) { hide(); });
}

void InformationPopup::HelpBtnCallback() {
    sound(true);
    if (Adapter* adapter = Adapter::Instance()) adapter->Send(MESSAGE::HELP);
}

void InformationPopup::AchievementBtnCallback() {
    sound(true);
    // Checks the sign-in only. It does not go through online(), so no network notice is given
    // here.
    if (!signedIn()) {
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::SIGNIN_MAIN));
        return;
    }
    if (ServerManager* server = ServerManager::Instance()) server->ShowAchievements();
}

void InformationPopup::GdprBtnCallback() {
    sound(true);
    Adapter* adapter = Adapter::Instance();
    if (!adapter || m_gdprOpen) return;
    // Set before the form is requested, so that a second tap cannot open another and the back key
    // is already held. The callback clears it, through a weak pointer in case the popup is
    // destroyed first.
    m_gdprOpen = true;
    engine::Weak<InformationPopup> self = this;
    adapter->ShowConsentForm([self] {
        if (InformationPopup* p = self.get()) p->m_gdprOpen = false;
    });
}

// Needs no sign-in check, because refresh() shows this row only while the player is signed in.
void InformationPopup::WithdrawBtnCallback() {
    sound(true);
    if (!Reachability::IsReachable()) {
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
        return;
    }
    NoticePopup::OpenOrComingSoon(UIScreens::POPUP_ACCOUNT_REMOVE);
}

void InformationPopup::ExitBtnCallback() {
    sound(false);
    close();
}

bool InformationPopup::backkey() {
    LoadingPanel* panel = m_loadingPanel.get();
    // Leaving is held back while a sign-in, the consent form or the loading panel is up. The
    // answer is true either way, so the caller cannot tell a refused key from one that closed the
    // popup.
    bool busy = m_isSignin || m_gdprOpen || (panel && panel->isActive());
    if (!busy) ExitBtnCallback();
    return true;
}

// Reads back the text on the label, not the account, so it is as current as the last refresh().
std::string InformationPopup::identityLabel() const {
    engine::Text* t = m_uuidText.get();
    return t ? t->text : std::string{};
}

std::string InformationPopup::signInLabel() const {
    engine::Text* t = m_loginText.get();
    return t ? t->text : std::string{};
}

bool InformationPopup::gdprShown() const {
    // Reports the button's own active flag, the one refresh() sets, whether or not the popup
    // around it is active.
    engine::Button* b = m_gdprBtn.get();
    return b && b->gameObject()->activeSelf();
}

bool InformationPopup::withdrawShown() const {
    engine::Button* b = m_withdrawBtn.get();
    return b && b->gameObject()->activeSelf();
}

// ---- template
// -----------------------------------------------------------------------------------------------

engine::GameObject* InformationPopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<InformationPopup>();
    p->_isPopup = true;
    p->m_card = f.card;
    UISkin::SetText(f.title, static_cast<int>(UIText::INFORMATION));
    engine::Weak<InformationPopup> self = p;
    // Each click handler holds the popup weakly and its own copy of the member pointer, so a click
    // that arrives after the popup is destroyed does nothing.
    auto bind = [self](engine::Button* b, void (InformationPopup::*fn)()) {
        b->onClick.Add([self, fn] {
            if (InformationPopup* o = self.get()) (o->*fn)();
        });
    };
    bind(f.close, &InformationPopup::ExitBtnCallback);

    engine::RectTransform* id = Box("Identity", f.card, 36.f, 112.f, kWidth - 72.f, 80.f);
    UISkin::AddImage(id, {UISkin::Panel().sprite, c.well}, true);
    p->m_uuidText = UISkin::AddLabel(Box("Label", id, 20.f, 6.f, kWidth - 112.f, 68.f), "GUEST", 30, c.text,
                                     TextAnchor::MiddleCenter);

    float y = kRowsTop;
    const float bw = kWidth - 72.f;
    // Adds one row at y and moves y down a pitch, so row i, counted from 0, starts at 214 + 96 *
    // i: SyncButton, the third, at 406. A row is 84 high, which leaves a gap of 12. Capturing by
    // reference is fine because the lambda is used only inside Build().
    auto wide = [&](const char* name, UISkin::ButtonColor color, const char* iconName, int textId,
                    void (InformationPopup::*fn)()) {
        UISkin::LabelButton b =
            UISkin::MakeButton(name, f.card, 36.f, y, bw, 84.f, color, "", UISkin::Icon(iconName));
        UITextScale::Track(b.label, 30);
        if (textId > 0) UISkin::SetText(b.label, textId);
        bind(b.button, fn);
        // The order of the wide() calls becomes the order in which refresh() stacks the rows, so a
        // new row belongs at its place in that sequence.
        p->m_rows.push_back(static_cast<engine::RectTransform*>(b.button->transform()));
        y += kRowPitch;
        return b;
    };
    UISkin::LabelButton login = wide("LoginButton", UISkin::ButtonColor::Blue, "Icon_Info",
                                     static_cast<int>(Text::SIGNIN), &InformationPopup::SignInBtnCallback);
    p->m_loginBtn = login.button;
    p->m_loginText = login.label;
    wide("SaveButton", UISkin::ButtonColor::Gray, "Icon_Cloud", static_cast<int>(UIText::CLOUD_SAVE),
         &InformationPopup::SaveBtnCallback);
    wide("SyncButton", UISkin::ButtonColor::Gray, "Icon_Cloud", static_cast<int>(UIText::CLOUD_LOAD),
         &InformationPopup::LoadBtnCallback);
    wide("CSButton", UISkin::ButtonColor::Gray, "Icon_Gift", static_cast<int>(UIText::SUPPORT_REWARD),
         &InformationPopup::CSBtnCallback);
    wide("HelpButton", UISkin::ButtonColor::Gray, "Icon_Info", static_cast<int>(UIText::HELP_DESK),
         &InformationPopup::HelpBtnCallback);
    wide("AchievementButton", UISkin::ButtonColor::Gray, "Icon_Ranking",
         static_cast<int>(UIText::ACHIEVEMENTS), &InformationPopup::AchievementBtnCallback);
    // This button and the delete-account one are kept in fields because refresh() switches them on
    // and off.
    p->m_gdprBtn = wide("GdprButton", UISkin::ButtonColor::Gray, "Icon_Shield",
                        static_cast<int>(UIText::PRIVACY_OPTIONS), &InformationPopup::GdprBtnCallback)
                       .button;
    p->m_withdrawBtn = wide("WithdrawButton", UISkin::ButtonColor::Red, "Icon_Close",
                            static_cast<int>(UIText::DELETE_ACCOUNT), &InformationPopup::WithdrawBtnCallback)
                           .button;

    // Shown while a sign-in runs.
    engine::RectTransform* signing = UISkin::Fill("SignIn", f.root->transform());
    UISkin::AddImage(signing, {nullptr, c.dim}, false, true);
    engine::Text* wait = UISkin::AddLabel(Box("Label", signing, 60.f, 600.f, 600.f, 80.f), "", 34, c.text,
                                          TextAnchor::MiddleCenter);
    UISkin::SetText(wait, static_cast<int>(UIText::SIGNING_IN));
    // Starts hidden; signInRoutine() shows it for as long as it waits.
    signing->gameObject()->SetActive(false);
    p->m_signInObject = signing->gameObject();
    p->m_loadingPanel = LoadingPanel::Build(f.root->transform());
    // Comes last because enabling leads to refresh(), which needs the labels, buttons, rows and
    // card assigned above.
    f.root->SetActive(true);
    return f.root;
}
