/*
 * Lets the player delete the account after typing a confirmation word. Each edit goes through
 * OnValueChanged, which only recolours the remove button; RemoveBtnCallback makes its own
 * comparison before it sends anything, so the colour is never what permits the removal. Both read
 * the word afresh from ConfirmWord. Build sets the weak field, image and panel references before
 * it activates the frame, because OnEnable and the handlers skip whatever is null.
 */
#include "online/AccountRemovePopup.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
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
constexpr float kWidth = 620.f, kHeight = 760.f;
constexpr float kSide = 40.f;

std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    // For " DELETE \n" first is 1 and the last kept index is 6, so substr(1, 6) returns "DELETE".
    // Text made only of these spaces must return early, as first would be npos.
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}
}  // namespace

std::string AccountRemovePopup::ConfirmWord() {
    return trimmed(UISkin::Text(kConfirmWordText));
}

void AccountRemovePopup::OnEnable() {
    // Clearing without notifying means OnValueChanged does not run, so the grey look has to be set
    // explicitly in the next step.
    if (engine::InputField* field = m_input.get()) field->SetTextWithoutNotify("");
    tint(false);
}

namespace {
UISkin::Look removeLook(bool active) {
    return UISkin::Button(active ? UISkin::ButtonColor::Red : UISkin::ButtonColor::Gray);
}
}  // namespace

void AccountRemovePopup::tint(bool active) {
    if (engine::Image* image = m_removeImage.get()) {
        UISkin::Look look = removeLook(active);
        image->sprite = look.sprite;
        image->color = look.color;
    }
}

bool AccountRemovePopup::removeActive() const {
    // There is no stored flag: the state is read back by comparing the image with the red look
    // that tint applies, so a change to one must keep matching the other.
    engine::Image* image = m_removeImage.get();
    UISkin::Look look = removeLook(true);
    return image && image->sprite == look.sprite && image->color == look.color;
}

void AccountRemovePopup::OnValueChanged(const std::string& s) {
    const std::string word = ConfirmWord();
    // Without the empty check, a missing word would equal an empty input and turn the button red.
    // The comparison is exact, including case.
    tint(!word.empty() && s == word);
}

void AccountRemovePopup::RemoveBtnCallback() {
    engine::InputField* field = m_input.get();
    const std::string word = ConfirmWord();
    // The button still receives clicks while grey, so this check is what keeps it inert. An empty
    // word blocks removal altogether.
    if (!field || word.empty() || field->text() != word) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    UserManager* user = UserManager::Instance();
    LoadingPanel* panel = m_loadingPanel.get();
    if (!user || !panel) return;
    // The panel is shown before the request goes out, so a callback that comes at once still finds
    // it up to hide. The callback ignores its int and holds the panel weakly, since the popup may
    // be gone by then.
    panel->Show(LoadingPanel::kDefaultMaxTime, {});
    engine::Weak<LoadingPanel> weak = panel;
    user->RequestWithdrawalWithPopup(nullptr, [weak](int) {
        if (LoadingPanel* p = weak.get()) p->Hide();
    });
}

void AccountRemovePopup::ExitBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(false);
    close();
}

bool AccountRemovePopup::backkey() {
    LoadingPanel* panel = m_loadingPanel.get();
    // While the panel is active a request may be pending, so the key is swallowed without closing.
    if (!panel || !panel->isActive()) ExitBtnCallback();
    return true;
}

engine::GameObject* AccountRemovePopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<AccountRemovePopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::DELETE_ACCOUNT));
    engine::Weak<AccountRemovePopup> self = p;
    f.close->gameObject()->SetName(kExitName);
    f.close->onClick.Add([self] {
        if (AccountRemovePopup* o = self.get()) o->ExitBtnCallback();
    });
    const float w = kWidth - 2.f * kSide;
    engine::Text* warning = UISkin::AddLabel(Box("Warning", f.card, kSide, 116.f, w, 200.f), "", 30, c.text,
                                             TextAnchor::MiddleCenter, false);
    UISkin::SetText(warning, static_cast<int>(UIText::DELETE_ACCOUNT_WARNING));
    engine::Text* ask = UISkin::AddLabel(Box("Ask", f.card, kSide, 330.f, w, 70.f), "", 28, c.gold,
                                         TextAnchor::MiddleCenter, false);
    // The prompt and the placeholder both use the trimmed ConfirmWord, the same form the input is
    // compared with.
    ask->text = engine::Format(UISkin::Text(static_cast<int>(UIText::TYPE_TO_CONFIRM), ask), ConfirmWord());

    UISkin::TextInput input =
        UISkin::MakeInput(kInputName, f.card, kSide, 414.f, w, 96.f, TextAnchor::MiddleCenter);
    input.placeholder->text = ConfirmWord();
    engine::InputField* field = input.field;
    field->onValueChanged.Add([self](const std::string& s) {
        if (AccountRemovePopup* o = self.get()) o->OnValueChanged(s);
    });
    p->m_input = field;

    // The button is created red; OnEnable turns it grey through m_removeImage, which therefore has
    // to be assigned before SetActive.
    UISkin::LabelButton remove =
        UISkin::MakeButton(kRemoveName, f.card, (kWidth - 340.f) * 0.5f, kHeight - 150.f, 340.f, 90.f,
                           UISkin::ButtonColor::Red, "");
    UISkin::SetText(remove.label, static_cast<int>(UIText::DELETE_ACCOUNT));
    remove.button->onClick.Add([self] {
        if (AccountRemovePopup* o = self.get()) o->RemoveBtnCallback();
    });
    p->m_removeImage = remove.button->GetComponent<engine::Image>();
    p->m_loadingPanel = LoadingPanel::Build(f.root->transform());
    f.root->SetActive(true);
    return f.root;
}
