/*
 * Runs one shared dialog that shows one, two or three buttons. The static show calls turn text ids
 * into strings and pass through open, which pauses play, brings up the popup and compares
 * priorities, and then fill, which sets the texts, the callbacks and the visible button group. The
 * confirm and cancel buttons and the back key end in runAndClose, which closes the dialog before
 * it runs the stored action. OnDisable drops texts and callbacks and gives the priority back.
 * Build makes the template with its three button groups hidden, so fill has to choose one before
 * the player can answer.
 */
#include "ui/NoticePopup.h"

#include "app/Adapter.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "stage/GameScene.h"
#include "ui/AudioManager.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/UIManager.h"
#include "ui/UISkin.h"

using engine::TextAnchor;

namespace {
// The card's size; Build and fill derive widths from it. The bottom button row spans 392 to 488,
// which leaves 32 below it on a card 520 high.
constexpr float kWidth = 600.f, kHeight = 520.f;
constexpr float kButtonY = 392.f, kButtonH = 96.f;

// A negative id becomes an empty string, which fill takes as "no title" and hides the title
// object.
std::string textOf(int id) {
    return id < 0 ? std::string{} : UISkin::Text(id);
}
}  // namespace

NoticePopup* NoticePopup::Current() {
    return m_instance.get();
}

// Null tells the caller to skip fill: there is no UI manager, the popup or its component is
// missing, or a notice of higher priority holds the screen.
NoticePopup* NoticePopup::open(int order) {
    UIManager* ui = UIManager::Instance();
    if (!ui) return nullptr;
    // A notice that comes up during play pauses it first (the pause ignores requests once a
    // popup is open).
    if (GameScene* g = GameScene::Instance()) g->pausePlay(true);
    engine::GameObject* go = ui->ShowPopup(kName, 0, false, true);
    NoticePopup* n = go ? go->GetComponent<NoticePopup>() : nullptr;
    if (!n) return nullptr;
    // Recorded before the priority test because OnDisable resets the priority only for the
    // instance stored here.
    m_instance = n;
    // With none on screen stOrder is -1, so order 0 passes. Equal orders pass too, so one ordinary
    // notice replaces another, while order 0 against ORDER_TOP returns here and leaves the texts
    // and callbacks as they were.
    if (order < stOrder) return nullptr;  // a notice of higher priority stays
    stOrder = order;
    return n;
}

// The same popup object serves every kind of notice, so each call has to set all the parts that
// differ between kinds, or remains of the previous notice would show.
void NoticePopup::fill(const std::string& title, const std::string& main, Group group, int okText,
                       int cancelText, Callback ok, Callback cancel) {
    if (engine::Text* t = m_titleText.get()) {
        t->text = title;
        t->gameObject()->SetActive(!title.empty());
    }
    if (engine::Text* t = m_mainText.get()) t->text = main;
    // The two flags encode the group for backkey, okButton and cancelButton: One sets the first,
    // More the second, and Two leaves both false.
    m_isOneBtnCommend = group == Group::One;
    m_isExit = group == Group::More;
    // Replacing a notice drops its callbacks without running them. Empty callbacks are allowed, as
    // runAndClose tests before calling.
    m_oBtnCallback = std::move(ok);
    m_xBtnCallback = std::move(cancel);
    // Exactly one group ends up active; the other two are switched off in case an earlier notice
    // used them.
    if (auto* g = m_oneGroup.get()) g->SetActive(group == Group::One);
    if (auto* g = m_twoGroup.get()) g->SetActive(group == Group::Two);
    if (auto* g = m_moreGroup.get()) g->SetActive(group == Group::More);
    UISkin::SetText(group == Group::One   ? m_oneText.get()
                    : group == Group::Two ? m_two_okText.get()
                                          : m_more_okText.get(),
                    okText);
    // The one-button group has no cancel label, so the -1 its callers pass as cancelText is never
    // looked up.
    if (group != Group::One)
        UISkin::SetText(group == Group::Two ? m_two_cancelText.get() : m_more_cancelText.get(), cancelText);
    if (engine::Text* t = m_mainText.get()) {
        // The leave-the-game notice has no title and an extra button: its message sits higher.
        auto* rt = static_cast<engine::RectTransform*>(t->transform());
        bool more = group == Group::More;
        // The offset is measured down from the card's top and the width leaves 44 on each side.
        // For More the text covers 60 to 260, clear of the extra button at 280; otherwise it
        // covers 104 to 368, above the button row at 392.
        rt->SetAnchoredPosition({44.f, more ? -60.f : -104.f});
        rt->SetSizeDelta({kWidth - 88.f, more ? 200.f : 264.f});
    }
    // Every text gets the language's font.
    if (Localization* loc = Localization::Instance()) loc->ConvertFont({m_titleText.get(), m_mainText.get()});
}

// ---- the forms -----------------------------------------------------------------------------------

void NoticePopup::OneButtonShow(int title, int main, Callback cb, int order) {
    OneButtonShow(textOf(title), textOf(main), INDEX_OK_TEXT, std::move(cb), order);
}
// The type of the third argument selects the overload: a callback gets the default confirm label,
// an int names the label itself.
void NoticePopup::OneButtonShow(int title, int main, int btnText, Callback cb, int order) {
    OneButtonShow(textOf(title), textOf(main), btnText, std::move(cb), order);
}
void NoticePopup::OneButtonShow(const std::string& title, const std::string& main, Callback cb, int order) {
    OneButtonShow(title, main, INDEX_OK_TEXT, std::move(cb), order);
}
// The other one-button forms end here. If open refuses the request, the callback is discarded and
// never runs, so callers must not rely on it for work that has to happen.
void NoticePopup::OneButtonShow(const std::string& title, const std::string& main, int btnText, Callback cb,
                                int order) {
    if (NoticePopup* n = open(order)) n->fill(title, main, Group::One, btnText, -1, std::move(cb), {});
}

void NoticePopup::TwoButtonShow(int title, int main, Callback ok, Callback cancel, int order) {
    TwoButtonShow(textOf(title), textOf(main), INDEX_OK_TEXT, INDEX_CANCEL_TEXT, std::move(ok),
                  std::move(cancel), order);
}
void NoticePopup::TwoButtonShow(int title, int main, int okText, int cancelText, Callback ok, Callback cancel,
                                int order) {
    TwoButtonShow(textOf(title), textOf(main), okText, cancelText, std::move(ok), std::move(cancel), order);
}
void NoticePopup::TwoButtonShow(const std::string& title, const std::string& main, Callback ok,
                                Callback cancel, int order) {
    TwoButtonShow(title, main, INDEX_OK_TEXT, INDEX_CANCEL_TEXT, std::move(ok), std::move(cancel), order);
}
// The last stop of the two-button forms. Labels and callbacks both go confirm first, cancel
// second, although Build places the cancel button on the left.
void NoticePopup::TwoButtonShow(const std::string& title, const std::string& main, int okText, int cancelText,
                                Callback ok, Callback cancel, int order) {
    if (NoticePopup* n = open(order))
        n->fill(title, main, Group::Two, okText, cancelText, std::move(ok), std::move(cancel));
}

void NoticePopup::ErrorShow(int errorCode, Callback cb, int order) {
    // Code 504 gives the network text, a line break and "( error 504 )". Only the first part comes
    // from the language table.
    std::string main = engine::Format("{0}\n( error {1} )", textOf(static_cast<int>(Text::ERROR_NETWORK)),
                                      std::to_string(errorCode));
    if (NoticePopup* n = open(order)) n->fill("", main, Group::One, INDEX_OK_TEXT, -1, std::move(cb), {});
}

// Uses the More group, so ok belongs to the quit button and cancel to the stay button. The
// more-games button runs neither of them.
void NoticePopup::ExitShow(Callback ok, Callback cancel, int order) {
    if (NoticePopup* n = open(order))
        n->fill("", textOf(static_cast<int>(NoticeDescription::E_Notice_Exit)), Group::More,
                static_cast<int>(UIText::QUIT), INDEX_CANCEL_TEXT, std::move(ok), std::move(cancel));
}

void NoticePopup::ComingSoonShow() {
    // No title, the default confirm label, no callback and order 0, so pressing the button just
    // closes it and a higher notice keeps the screen.
    OneButtonShow(-1, INDEX_COMING_SOON);
}

engine::GameObject* NoticePopup::OpenOrComingSoon(const std::string& name, bool isSwap) {
    UIManager* ui = UIManager::Instance();
    if (!ui) return nullptr;
    // The template is checked before opening, so a name without one leads to the notice and a null
    // result instead of a call to ShowPopup.
    if (!ui->HasTemplate(name, true)) {
        ComingSoonShow();
        return nullptr;
    }
    return ui->ShowPopup(name, 0, isSwap);
}

// ---- buttons ---------------------------------------------------------------------------------------

void NoticePopup::runAndClose(bool positive, Callback action) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(positive);
    // The action is a copy taken by value: OnDisable empties the member callbacks, and the copy
    // outlives that. Closing first also lets OnDisable put the priority back to -1, so an action
    // run from an ORDER_TOP notice can open one of order 0.
    close();
    if (action) action();
}

void NoticePopup::okBtnCallback() {
    runAndClose(true, m_oBtnCallback);
}

void NoticePopup::cancelBtnCallback() {
    runAndClose(false, m_xBtnCallback);
}

// Unlike the other buttons this one does not close the notice, so the player still has to choose
// between quitting and staying.
void NoticePopup::moreGameBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    if (Adapter* adapter = Adapter::Instance()) adapter->Send(MESSAGE::MOREGAME, std::string("02_Game"));
}

bool NoticePopup::backkey() {
    // A one-button notice confirms (with the negative sound); the others cancel.
    runAndClose(false, m_isOneBtnCommend ? m_oBtnCallback : m_xBtnCallback);
    return true;
}

void NoticePopup::OnDisable() {
    // Emptying the callbacks also frees whatever they captured, and a later press cannot repeat an
    // old action.
    m_oBtnCallback = {};
    m_xBtnCallback = {};
    if (engine::Text* t = m_titleText.get()) t->text.clear();
    if (engine::Text* t = m_mainText.get()) t->text.clear();
    // The priority is shared by all instances, so only the current one may release it; -1 lets a
    // request of order 0 through again.
    if (m_instance.get() == this) stOrder = -1;
}

std::string NoticePopup::titleText() const {
    engine::Text* t = m_titleText.get();
    return t ? t->text : std::string{};
}

std::string NoticePopup::mainText() const {
    engine::Text* t = m_mainText.get();
    return t ? t->text : std::string{};
}

// Reads the flags in the same order as fill's groups: One, then More, and Two when neither flag is
// set.
engine::Button* NoticePopup::okButton() const {
    if (m_isOneBtnCommend) return m_oneButton.get();
    return m_isExit ? m_moreOk.get() : m_twoOk.get();
}

engine::Button* NoticePopup::cancelButton() const {
    if (m_isOneBtnCommend) return nullptr;
    return m_isExit ? m_moreCancel.get() : m_twoCancel.get();
}

// ---- template ------------------------------------------------------------------------------------------

engine::GameObject* NoticePopup::Build(engine::Transform* parent) {
    using UISkin::ButtonColor;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, false);
    auto* n = f.root->AddComponent<NoticePopup>();
    n->_isPopup = true;
    n->_isImplicit = true;
    n->m_titleText = f.title;
    // Placed for the one- and two-button layouts; fill moves and resizes it on each show because
    // More needs a higher, shorter text area.
    n->m_mainText =
        UISkin::AddLabel(UISkin::Box("MainText", f.card, 44.f, 104.f, kWidth - 88.f, 264.f), "",
                         UISkin::kBodySize, UISkin::kColors.text, TextAnchor::MiddleCenter, false);
    // The click handlers hold a weak handle, not a raw pointer, so a click after the popup is gone
    // does nothing.
    engine::Weak<NoticePopup> self = n;
    auto bind = [self](engine::Button* b, void (NoticePopup::*fn)()) {
        b->onClick.Add([self, fn] {
            if (NoticePopup* p = self.get()) (p->*fn)();
        });
    };

    // Each group covers the whole card, so button positions inside it are card positions. All
    // start hidden until fill shows one.
    auto group = [&](const char* name) {
        engine::RectTransform* g = UISkin::Box(name, f.card, 0.f, 0.f, kWidth, kHeight);
        g->gameObject()->SetActive(false);
        return g;
    };
    engine::RectTransform* one = group("OneGroup");
    // Centred: 170 + 260 + 170 makes the card's 600.
    UISkin::LabelButton ok =
        UISkin::MakeButton("OkButton", one, 170.f, kButtonY, 260.f, kButtonH, ButtonColor::Green, "");
    n->m_oneGroup = one->gameObject();
    n->m_oneButton = ok.button;
    n->m_oneText = ok.label;
    bind(ok.button, &NoticePopup::okBtnCallback);

    engine::RectTransform* two = group("TwoGroup");
    // Two buttons of 250 with a gap of 20 and margins of 40 fill the 600.
    UISkin::LabelButton cancel =
        UISkin::MakeButton("CancelButton", two, 40.f, kButtonY, 250.f, kButtonH, ButtonColor::Gray, "");
    UISkin::LabelButton confirm =
        UISkin::MakeButton("OkButton", two, 310.f, kButtonY, 250.f, kButtonH, ButtonColor::Green, "");
    n->m_twoGroup = two->gameObject();
    n->m_twoOk = confirm.button;
    n->m_twoCancel = cancel.button;
    n->m_two_okText = confirm.label;
    n->m_two_cancelText = cancel.label;
    bind(confirm.button, &NoticePopup::okBtnCallback);
    bind(cancel.button, &NoticePopup::cancelBtnCallback);

    engine::RectTransform* more = group("MoreGroup");
    // Sits at 392 - 112 = 280 and ends at 376, 16 above the lower row. Its 520 width equals both
    // lower buttons plus their gap.
    UISkin::LabelButton games = UISkin::MakeButton("MoreGamesButton", more, 40.f, kButtonY - 112.f, 520.f,
                                                   kButtonH, ButtonColor::Blue, "");
    // This label is set once here because fill only writes the confirm and cancel labels.
    UISkin::SetText(games.label, static_cast<int>(UIText::MORE_GAMES));
    UISkin::LabelButton stay =
        UISkin::MakeButton("CancelButton", more, 40.f, kButtonY, 250.f, kButtonH, ButtonColor::Gray, "");
    UISkin::LabelButton quit =
        UISkin::MakeButton("OkButton", more, 310.f, kButtonY, 250.f, kButtonH, ButtonColor::Red, "");
    n->m_moreGroup = more->gameObject();
    // The quit button takes the confirm role, so it runs the ok callback given to ExitShow.
    n->m_moreOk = quit.button;
    n->m_moreCancel = stay.button;
    n->m_moreGames = games.button;
    n->m_more_okText = quit.label;
    n->m_more_cancelText = stay.label;
    bind(quit.button, &NoticePopup::okBtnCallback);
    bind(stay.button, &NoticePopup::cancelBtnCallback);
    bind(games.button, &NoticePopup::moreGameBtnCallback);
    f.root->SetActive(true);
    return f.root;
}
