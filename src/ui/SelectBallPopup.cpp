/*
 * Lists the catalogue's active balls as slots and routes each touch to use or purchase. The slots
 * are built once, at the first showing that finds the catalogue, and later showings refresh them.
 * A touch reaches SlotBtnCallback, which either clicks the slot at once or stores the ball's ID in
 * m_confirmId and opens the panel; BuyBtnCallback then finds the slot by that ID and clicks it.
 * Subscriptions last from OnEnable to OnDisable, with the popup itself as the key for removing
 * them.
 */
#include "ui/SelectBallPopup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/balls/BallPackage.h"
#include "stage/data/DataManager.h"
#include "ui/AudioManager.h"
#include "ui/BallSkinPage.h"
#include "ui/BallSlot.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/StorePopup.h"
#include "ui/UISkin.h"

using engine::RectTransform;
using engine::TextAnchor;
using UISkin::Box;

namespace {
constexpr float kWidth = 680.f, kHeight = 1040.f;
constexpr float kListTop = 120.f;
/// "Cancel".
constexpr int kCancelText = 7008;

void sound(bool positive) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(positive);
}

// The result points into the catalogue's own map, not to a copy, and is null for an unknown ID.
const BallPackage* entryOf(int id) {
    DataManager* dm = DataManager::Instance();
    if (!dm) return nullptr;
    auto it = dm->ballDataList.find(id);
    return it == dm->ballDataList.end() ? nullptr : &it->second;
}

bool owns(int id) {
    UserManager* user = UserManager::Instance();
    if (!user) return false;
    std::vector<int> list = user->BallList();
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

// A filled slot list marks the work as done. If the data manager or the content is missing, the
// list stays empty and the next OnEnable tries again.
void SelectBallPopup::initialize() {
    if (!m_slotList.empty()) return;
    DataManager* dm = DataManager::Instance();
    RectTransform* content = m_content.get();
    if (!dm || !content) return;
    engine::Weak<SelectBallPopup> self = this;
    int order = 0;
    for (const auto& [id, data] : dm->ballDataList) {
        if (!data.isActive) continue;
        BallSlot* slot = BallSlot::Build(content);
        // The order number advances for active balls only, so the grid has no gaps: active,
        // inactive, active gives positions 0 and 1. The final value, 2, is the slot count that
        // sets the content height.
        slot->Initialize(&data, order++);
        engine::Weak<BallSlot> weak = slot;
        // The popup decides what a touch does (the slot still sounds and animates).
        slot->ConnectSingleClickEvent(this, [self, weak] {
            if (SelectBallPopup* p = self.get()) p->SlotBtnCallback(weak.get());
        });
        m_slotList.emplace_back(slot);
    }
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, BallSkinPage::ContentHeight(order));
}

// Slots have to exist before they are refreshed and arranged, so initialize comes first.
void SelectBallPopup::OnEnable() {
    initialize();
    showRubies();
    RefreshSlot();
    if (engine::ScrollRect* scroll = m_scroll.get()) {
        // Ends any movement left from the last showing, then goes to the top, which is normalized
        // position 1.
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1.f);
        // The scroll and ruby handlers capture the bare pointer, so OnDisable must remove them
        // under the same key.
        scroll->onValueChanged.Add([this](engine::Vector2) { Arrange(); }, this);
    }
    if (RectTransform* content = m_content.get()) content->SetAnchoredPosition({0.f, 0.f});
    // RefreshSlot arranged the slots for the old scroll position; this pass uses the reset one.
    Arrange();
    // A touch refreshes just the touched slot; this listener refreshes the others too when the
    // ball in use changes.
    BallSkinPage::ListenToBallChange(this, true, m_launcher, [this] { RefreshSlot(); });
    if (UserManager* user = UserManager::Instance())
        user->OnRubyChanged.Add([this](int) { showRubies(); }, this);
}

void SelectBallPopup::OnDisable() {
    BallSkinPage::ListenToBallChange(this, false, m_launcher, {});
    if (engine::ScrollRect* scroll = m_scroll.get()) scroll->onValueChanged.RemoveAll(this);
    if (UserManager* user = UserManager::Existing()) user->OnRubyChanged.RemoveAll(this);
    // Closing the popup also drops an open question, so the next showing starts with the list and
    // no pending ball.
    if (engine::GameObject* panel = m_confirm.get()) panel->SetActive(false);
    m_confirmId = -1;
}

void SelectBallPopup::OnDestroy() {
    // The slots go with the popup's objects; release the references to them.
    m_slotList.clear();
}

void SelectBallPopup::RefreshSlot() {
    for (const auto& w : m_slotList)
        if (BallSlot* slot = w.get()) slot->Refresh();
    Arrange();
}

void SelectBallPopup::Arrange() {
    BallSkinPage::ArrangeSlots(m_slotList, m_content.get(), m_window.get());
}

// Ownership is tested first, so an owned ball is used whatever its cost. A negative cost ends the
// touch without a panel, while a cost of 0 still asks.
void SelectBallPopup::SlotBtnCallback(BallSlot* slot) {
    if (!slot) return;
    const BallPackage* data = entryOf(slot->m_holdingBallId);
    if (!data) return;
    if (owns(data->id)) {
        slot->OnButtonClickAtGame();
        slot->Refresh();
        return;
    }
    if (data->cost < 0) return;  // not for sale
    m_confirmId = data->id;
    if (engine::Text* t = m_confirmText.get())
        if (Localization* loc = Localization::Instance())
            t->text = loc->GetPlural(UIText::BUY_FOR_RUBIES, data->cost, t);  // "1 ruby", "1,500 rubies"
    if (engine::GameObject* panel = m_confirm.get()) panel->SetActive(true);
}

void SelectBallPopup::BuyBtnCallback() {
    sound(true);
    // The ID is copied first because CancelBtnCallback resets m_confirmId to -1, and the search
    // below would then look for the wrong ball.
    int id = m_confirmId;
    CancelBtnCallback();
    for (const auto& w : m_slotList)
        if (BallSlot* slot = w.get(); slot && slot->m_holdingBallId == id) {
            slot->OnButtonClickAtGame();  // refused without a word when the rubies do not cover it
            slot->Refresh();
        }
}

void SelectBallPopup::CancelBtnCallback() {
    m_confirmId = -1;
    if (engine::GameObject* panel = m_confirm.get()) panel->SetActive(false);
}

void SelectBallPopup::RubyBtnCallback() {
    sound(true);
    StorePopup::Show();
}

// Closes one layer per press: with the panel open, the first press returns to the list and the
// second closes the popup. The back key takes the same path.
void SelectBallPopup::ExitBtnCallback() {
    sound(false);
    if (isConfirmShown()) {
        CancelBtnCallback();
        return;
    }
    close();
}

bool SelectBallPopup::backkey() {
    ExitBtnCallback();
    return true;
}

float SelectBallPopup::contentHeight() const {
    RectTransform* content = m_content.get();
    return content ? content->rect().height : 0.f;
}

bool SelectBallPopup::isConfirmShown() const {
    engine::GameObject* panel = m_confirm.get();
    return panel && panel->activeSelf();
}

// Closing the panel does not clear its text, so this can return the previous question;
// isConfirmShown tells whether it is on screen.
std::string SelectBallPopup::confirmLabel() const {
    engine::Text* t = m_confirmText.get();
    return t ? t->text : std::string{};
}

// Shows 0 when there is no user manager.
void SelectBallPopup::showRubies() {
    UserManager* user = UserManager::Instance();
    if (engine::Text* t = m_rubyText.get()) t->text = UISkin::WithThousands(user ? user->Coin() : 0);
}

// ---- template
// ----------------------------------------------------------------------------------------------

engine::GameObject* SelectBallPopup::Build(engine::Transform* parent) {
    const auto& c = UISkin::kColors;
    UISkin::PopupFrame f = UISkin::MakePopupFrame(kName, parent, kWidth, kHeight, true);
    auto* p = f.root->AddComponent<SelectBallPopup>();
    p->_isPopup = true;
    UISkin::SetText(f.title, static_cast<int>(UIText::BALLS));
    engine::Weak<SelectBallPopup> self = p;
    // Wraps a member function for a button. The weak reference makes a click do nothing once the
    // popup is gone.
    auto bind = [self](engine::Button* b, void (SelectBallPopup::*fn)()) {
        b->onClick.Add([self, fn] {
            if (SelectBallPopup* s = self.get()) (s->*fn)();
        });
    };
    bind(f.close, &SelectBallPopup::ExitBtnCallback);

    // The player's rubies; touching them opens the store.
    RectTransform* ruby = Box("RubyButton", f.card, 24.f, 26.f, 170.f, 70.f);
    bind(UISkin::AddButton(UISkin::AddImage(ruby, {UISkin::Panel().sprite, c.well}, true, true)),
         &SelectBallPopup::RubyBtnCallback);
    UISkin::AddImage(Box("Icon", ruby, 10.f, 10.f, 50.f, 50.f), UISkin::Icon("Icon_Jewel", {nullptr, c.ruby}),
                     false);
    p->m_rubyText =
        UISkin::AddLabel(Box("Label", ruby, 62.f, 4.f, 100.f, 62.f), "0", 30, c.text, TextAnchor::MiddleLeft);

    // The list: a scroll view over the grid.
    UISkin::VerticalScroll view =
        UISkin::MakeVerticalScroll("List", f.card, 20.f, kListTop, kWidth - 40.f, kHeight - kListTop - 24.f);
    RectTransform* window = view.window;
    RectTransform* content = view.content;
    engine::ScrollRect* scroll = view.scroll;
    p->m_window = window;
    p->m_content = content;
    p->m_scroll = scroll;

    // The confirmation panel over the list.
    RectTransform* confirm = UISkin::Fill("Confirm", f.card);
    UISkin::AddImage(confirm, {nullptr, c.dim}, false, true);
    RectTransform* box = Box("Box", confirm, 60.f, 360.f, kWidth - 120.f, 320.f);
    UISkin::AddImage(box, UISkin::Panel(), true, true);
    p->m_confirmText = UISkin::AddLabel(Box("Text", box, 30.f, 30.f, kWidth - 180.f, 140.f), "",
                                        UISkin::kBodySize, c.text, TextAnchor::MiddleCenter, false);
    // Two equal buttons share the 560 wide box with three gaps of 30: (680 - 120 - 90) / 2 = 235.
    // Buy covers 30 to 265 and cancel 295 to 530.
    const float bw = (kWidth - 120.f - 90.f) * 0.5f;
    UISkin::LabelButton buy =
        UISkin::MakeButton("BuyButton", box, 30.f, 200.f, bw, 90.f, UISkin::ButtonColor::Green, "");
    UISkin::SetText(buy.label, static_cast<int>(UIText::BUY));
    bind(buy.button, &SelectBallPopup::BuyBtnCallback);
    UISkin::LabelButton cancel =
        UISkin::MakeButton("CancelButton", box, 60.f + bw, 200.f, bw, 90.f, UISkin::ButtonColor::Gray, "");
    UISkin::SetText(cancel.label, kCancelText);
    bind(cancel.button, &SelectBallPopup::CancelBtnCallback);
    confirm->gameObject()->SetActive(false);
    p->m_confirm = confirm->gameObject();
    // Activation comes last, when the content, window, scroll view and ruby label that OnEnable
    // uses have been stored.
    f.root->SetActive(true);
    return f.root;
}
