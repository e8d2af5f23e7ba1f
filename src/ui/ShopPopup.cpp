/*
 * Shows one foldable section for the balls, with a badge and a button that leads to the ball
 * store. The first OnEnable hands HasAffordableBall to the badge as its condition, and each
 * OnEnable then unfolds and refreshes the entry. That order matters, because the refresh needs the
 * condition in place. Both button callbacks play their own sound before they act.
 */
#include "ui/ShopPopup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/balls/BallPackage.h"
#include "stage/data/DataManager.h"
#include "ui/FoldableEntry.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticeUI.h"
#include "ui/SFXHandler.h"
#include "ui/StorePopup.h"
#include "ui/UISkin.h"
#include "ui/UITextScale.h"

namespace {
constexpr float kEntryTop = 120.f, kEntryHeight = 110.f, kMargin = 36.f;
constexpr float kButtonHeight = 84.f;
// Adds up the stack: 120 + 110 + 84 + 2 * 36 = 386. The entry ends at 230, the button covers 266
// to 350, and one margin is left below.
constexpr float kCardWidth = 640.f, kCardHeight = kEntryTop + kEntryHeight + kButtonHeight + kMargin * 2.f;
}  // namespace

// Stops at the first match. Inactive balls, balls with a negative cost and owned balls are passed
// over; a cost of 0 counts as for sale. Without user or catalogue data the answer is false.
bool ShopPopup::HasAffordableBall() {
    UserManager* user = UserManager::Instance();
    DataManager* dm = DataManager::Instance();
    if (!user || !dm) return false;
    const std::vector<int> owned = user->BallList();
    for (const auto& [id, ball] : dm->ballDataList) {
        if (!ball.isActive || ball.cost < 0) continue;
        if (std::find(owned.begin(), owned.end(), id) != owned.end()) continue;
        if (user->IsConsumableRuby(ball.cost)) return true;
    }
    return false;
}

void ShopPopup::Initialize() {
    if (FoldableEntry* e = m_ballEntry.get())
        if (NoticeUI* badge = e->m_entryNotice.get()) badge->Set(&ShopPopup::HasAffordableBall);
    // Set even when the entry or its badge is missing, so the setup is not tried again.
    m_initialized = true;
}

void ShopPopup::Unfold() {
    if (FoldableEntry* e = m_ballEntry.get()) {
        e->Unfold();
        e->Refresh();
    }
}

void ShopPopup::OnEnable() {
    if (!m_initialized) Initialize();
    Unfold();
}

void ShopPopup::BallBtnCallback() {
    SFXHandler::play(SFXHandler::INDEX_BUTTON_POSITIVE);
    StorePopup::Show(0, true);
}

void ShopPopup::ExitBtnCallback() {
    SFXHandler::play(SFXHandler::INDEX_BUTTON_NEGATIVE);
    // The negative sound has already been started, hence the silent close.
    closeWithoutSound();
}

engine::GameObject* ShopPopup::Build(engine::Transform* parent) {
    UISkin::PopupFrame frame = UISkin::MakePopupFrame(kName, parent, kCardWidth, kCardHeight, true);
    auto* popup = frame.root->AddComponent<ShopPopup>();
    popup->_isPopup = true;
    UISkin::SetText(frame.title, static_cast<int>(MenuText::STORE_TITLE));
    engine::Weak<ShopPopup> self = popup;
    frame.close->onClick.Add([self] {
        if (ShopPopup* p = self.get()) p->ExitBtnCallback();
    });

    const float w = kCardWidth - kMargin * 2.f;
    FoldableEntry::Parts balls =
        FoldableEntry::Build("BallEntry", frame.card, kMargin, kEntryTop, w, kEntryHeight,
                             static_cast<int>(MenuText::STORE_TAB_BALLS));
    balls.entry->gameObject()->SetActive(true);
    popup->m_ballEntry = balls.entry;
    UISkin::LabelButton open =
        UISkin::MakeButton("BallButton", frame.card, kMargin, kEntryTop + kEntryHeight + kMargin, w,
                           kButtonHeight, UISkin::ButtonColor::Green, "", UISkin::Icon("Icon_Jewel"));
    UITextScale::Track(open.label, UISkin::kButtonTextSize);
    UISkin::SetText(open.label, static_cast<int>(StartupText::OPEN_STORE));
    // The button is a child of the card, not of the entry, so this reference is what ties it to
    // the entry as its body.
    balls.entry->m_body = open.button->gameObject();
    open.button->onClick.Add([self] {
        if (ShopPopup* p = self.get()) p->BallBtnCallback();
    });
    // m_ballEntry and the entry's body are set by now, so the OnEnable that follows activation can
    // unfold the section.
    frame.root->SetActive(true);
    return frame.root;
}
