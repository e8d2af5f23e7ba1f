/*
 * Lets the player buy a new nickname: the input is filtered as it is typed, checked again when
 * editing ends and once more on confirming, then sent to the server. m_preValue holds the last
 * accepted text and is what a refused change is put back to, so the field and m_preValue have to
 * be changed together. ConfirmBtnCallback() runs the request and the loading panel side by side,
 * and whichever ends last shows the answer's notice.
 */
#include "online/RenamePopup.h"

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/Reachability.h"
#include "profile/UserManager.h"
#include "ui/AudioManager.h"
#include "ui/LoadingPanel.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/UISkin.h"

using engine::TextAnchor;
using UISkin::Box;

namespace {
constexpr float kWidth = 620.f, kHeight = 700.f;
constexpr float kSide = 40.f;

/// Characters (code points) of UTF-8 text.
size_t characterCount(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). In "aé", bytes 61 C3 A9,
    // the last one gives A9 & C0 = 80 and is skipped, so the result is 2.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool nicknameChars(const std::string& s) {
    // Bytes of 128 and above fall outside all three ranges, so non-ASCII letters fail. An empty
    // text passes.
    for (unsigned char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}
}  // namespace

bool RenamePopup::IsValidNickname(const std::string& text) {
    return characterCount(text) <= static_cast<size_t>(kMaxLength) && nicknameChars(text);
}

void RenamePopup::OnEnable() {
    m_preValue.clear();
    // Emptied together with m_preValue, so that the first typed character is compared with an
    // empty former text and not with one from an earlier opening.
    if (engine::InputField* field = m_input.get()) field->SetTextWithoutNotify("");
    UserManager* user = UserManager::Instance();
    if (engine::Text* t = m_nicknameText.get()) t->text = user ? user->Nickname() : std::string();
}

std::string RenamePopup::shownNickname() const {
    engine::Text* t = m_nicknameText.get();
    return t ? t->text : std::string();
}

void RenamePopup::putBack() {
    // Set without notifying, or the restored text would come back into OnValueChanged().
    if (engine::InputField* field = m_input.get()) field->SetTextWithoutNotify(m_preValue);
}

void RenamePopup::OnValueChanged(const std::string& s) {
    // The length is checked on the whole text, the characters only on what was added: after "abc",
    // the text "abcd" leaves "d" and is accepted, while "abc!" leaves "!" and is put back to
    // "abc". When the former text is not found, as after a deletion or an insertion in its middle,
    // the whole text is checked.
    if (characterCount(s) > static_cast<size_t>(kMaxLength)) return putBack();
    std::string typed = s;
    if (!m_preValue.empty())
        if (auto at = typed.find(m_preValue); at != std::string::npos) typed.erase(at, m_preValue.size());
    if (!nicknameChars(typed)) return putBack();
    m_preValue = s;
}

void RenamePopup::OnEndEdit(const std::string& s) {
    // An empty text counts as valid and stays; an invalid one clears the field and m_preValue
    // together.
    if (IsValidNickname(s)) return;
    m_preValue.clear();
    if (engine::InputField* field = m_input.get()) field->SetTextWithoutNotify("");
}

void RenamePopup::ConfirmBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    if (!Reachability::IsReachable()) {
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
        return;
    }
    UserManager* user = UserManager::Instance();
    engine::InputField* field = m_input.get();
    LoadingPanel* panel = m_loadingPanel.get();
    if (!user || !field || !panel || !user->IsConsumableRuby(kPrice)) return;
    const std::string nickname = field->text();
    // The empty text has to be refused here, as IsValidNickname() lets it pass.
    if (nickname.empty() || nickname == user->Nickname() || !IsValidNickname(nickname)) return;

    // The answer's notice is shown when the panel goes; an answer after the panel's time shows
    // its notice when it comes.
    struct Answer {
        std::optional<int> notice;
        bool panelGone = false;
    };
    // Shared by the panel's callback and both answers, which run after this function has returned.
    // An answer after 1 s is stored and shown when the panel goes; with none, the panel ends after
    // 5 s with the network notice, and an answer at 6 s then shows its own notice directly.
    auto answer = std::make_shared<Answer>();
    auto tell = [answer](int notice) {
        answer->notice = notice;
        if (answer->panelGone) NoticePopup::OneButtonShow(-1, notice);
    };
    panel->Show(kLoadMinSeconds, kLoadMaxSeconds, [answer] {
        answer->panelGone = true;
        NoticePopup::OneButtonShow(-1, answer->notice.value_or(static_cast<int>(Text::ERROR_NETWORK)));
    });
    engine::Weak<RenamePopup> self = this;
    user->ChangeNickname(
        nickname,
        [self, nickname, tell] {
            // Spent through the UserManager and outside the check for the popup, so an accepted
            // nickname is paid for even if the popup is gone by then.
            if (UserManager* u = UserManager::Instance()) u->ModifyRuby(-kPrice, kRubyPlace);
            if (RenamePopup* p = self.get()) {
                if (engine::Text* t = p->m_nicknameText.get()) t->text = nickname;
                if (LoadingPanel* lp = p->m_loadingPanel.get()) lp->Hide();
            }
            tell(static_cast<int>(Text::NICKNAME_SUCCESS));
        },
        [self, tell](int code) {
            if (RenamePopup* p = self.get())
                if (LoadingPanel* lp = p->m_loadingPanel.get()) lp->Hide();
            tell(code == kCodeTaken     ? static_cast<int>(Text::NICKNAME_FAIL_EXIST)
                 : code == kCodeRefused ? static_cast<int>(Text::NICKNAME_FAIL_BANNED)
                                        : static_cast<int>(Text::ERROR_NETWORK));
        });
}

void RenamePopup::ExitBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(false);
    close();
}

// Keeps the popup open while the loading panel is active; the result is true either way.
bool RenamePopup::backkey() {
    LoadingPanel* panel = m_loadingPanel.get();
    if (!panel || !panel->isActive()) ExitBtnCallback();
    return true;
}

engine::GameObject* RenamePopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<RenamePopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::CHANGE_NICKNAME));
    engine::Weak<RenamePopup> self = p;
    f.close->gameObject()->SetName(kExitName);
    f.close->onClick.Add([self] {
        if (RenamePopup* o = self.get()) o->ExitBtnCallback();
    });
    const float w = kWidth - 2.f * kSide;

    // The current nickname.
    engine::RectTransform* current = Box("Current", f.card, kSide, 116.f, w, 90.f);
    UISkin::AddImage(current, {UISkin::Panel().sprite, c.well}, true);
    engine::Text* label = UISkin::AddLabel(Box("Label", current, 20.f, 8.f, 200.f, 74.f), "", 26, c.muted,
                                           TextAnchor::MiddleLeft, false);
    UISkin::SetText(label, static_cast<int>(UIText::NICKNAME));
    // Fills the rest of the 540 unit wide box: it starts at 220 and is 300 wide, leaving 20 at the
    // right edge.
    p->m_nicknameText = UISkin::AddLabel(Box("Nickname", current, 220.f, 8.f, w - 240.f, 74.f), "", 32,
                                         c.text, TextAnchor::MiddleRight);

    // The input with its placeholder and the rules.
    UISkin::TextInput input =
        UISkin::MakeInput(kInputName, f.card, kSide, 236.f, w, 96.f, TextAnchor::MiddleLeft);
    UISkin::SetText(input.placeholder, static_cast<int>(OnlineText::NICKNAME_PLACEHOLDER));
    engine::InputField* field = input.field;
    field->onValueChanged.Add([self](const std::string& s) {
        if (RenamePopup* o = self.get()) o->OnValueChanged(s);
    });
    field->onEndEdit.Add([self](const std::string& s) {
        if (RenamePopup* o = self.get()) o->OnEndEdit(s);
    });
    p->m_input = field;
    engine::Text* rule = UISkin::AddLabel(Box("Rule", f.card, kSide, 346.f, w, 50.f), "", 26, c.muted,
                                          TextAnchor::MiddleCenter, false);
    UISkin::SetText(rule, static_cast<int>(UIText::NICKNAME_RULE));
    engine::Text* price = UISkin::AddLabel(Box("Price", f.card, kSide, 400.f, w, 100.f), "", 28, c.gold,
                                           TextAnchor::MiddleCenter, false);
    if (Localization* loc = Localization::Instance())
        price->text = loc->GetPlural(UIText::NICKNAME_PRICE, kPrice, price);  // "costs 100 rubies"

    UISkin::LabelButton confirm =
        UISkin::MakeButton(kConfirmName, f.card, (kWidth - 300.f) * 0.5f, kHeight - 150.f, 300.f, 90.f,
                           UISkin::ButtonColor::Green, "", UISkin::Icon("Icon_Jewel"));
    UISkin::SetText(confirm.label, NoticePopup::INDEX_OK_TEXT);
    confirm.button->onClick.Add([self] {
        if (RenamePopup* o = self.get()) o->ConfirmBtnCallback();
    });
    p->m_loadingPanel = LoadingPanel::Build(f.root->transform());
    // Comes last because OnEnable() writes to the input and the nickname label through the
    // references set above.
    f.root->SetActive(true);
    return f.root;
}
