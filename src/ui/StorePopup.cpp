/*
 * Builds the store popup and keeps its ball tab in step with the stage. While enabled, the popup
 * listens for ruby changes, which update the label, and for stage status changes, which run renew.
 * That method works out whether the page may be used, tints the tab and then either selects the
 * page through skinBtnCallback or hides it. OnDisable takes the listeners off again.
 */
#include "ui/StorePopup.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "ui/BallSkinPage.h"
#include "ui/BallSlot.h"
#include "ui/LocalizationTextIds.h"
#include "ui/MenuKit.h"
#include "ui/SFXHandler.h"
#include "ui/UISkin.h"

using engine::Color;
using engine::RectTransform;

namespace {
constexpr float kCardWidth = 680.f, kCardHeight = 1150.f;
// The tab ends at 106 + 70 = 176, so the page starts 24 units below it. With margins of 20 at the
// sides and bottom, the page measures 640 by 930.
constexpr float kPageTop = 200.f;
}  // namespace

StorePopup* StorePopup::Show(int extraValue, bool isSwap, bool isImplicit) {
    // A store already on screen is refreshed in place and the arguments are ignored. The weak
    // reference may be empty or point to a hidden popup, and both cases go on to ShowPopup.
    if (StorePopup* open = m_instance.get(); open && open->gameObject()->activeInHierarchy()) {
        open->renew();
        return open;
    }
    UIManager* ui = UIManager::Instance();
    // Each step passes null along, so the caller gets null when there is no manager, no popup
    // object or no StorePopup on it.
    engine::GameObject* go = ui ? ui->ShowPopup(kName, extraValue, isSwap, isImplicit) : nullptr;
    StorePopup* store = go ? go->GetComponent<StorePopup>() : nullptr;
    if (store) m_instance = store;
    return store;
}

bool StorePopup::IsBallPageSelectable() {
    GameScene* g = GameScene::Instance();
    if (!g) return true;
    return g->status() == GameStatus::IDLE || g->status() == GameStatus::RESULT;
}

engine::GameObject* StorePopup::Build(engine::Transform* parent) {
    UISkin::PopupFrame frame = UISkin::MakePopupFrame(kName, parent, kCardWidth, kCardHeight, true);
    engine::GameObject* go = frame.root;
    auto* store = go->AddComponent<StorePopup>();
    store->_isPopup = true;
    // The three tints are stored on the popup because renew and skinBtnCallback recolour the tab
    // from them later.
    store->COLOR_ON_TAB = UISkin::kColors.blue;
    store->COLOR_OFF_TAB = UISkin::kColors.well;
    store->COLOR_DISABLE_TAB = UISkin::kColors.disabled;
    UISkin::SetText(frame.title, static_cast<int>(MenuText::STORE_TITLE));
    // Both button handlers share this weak reference, so a click after the popup is destroyed has
    // no effect.
    engine::Weak<StorePopup> self = store;
    frame.close->onClick.Add([self] {
        if (StorePopup* s = self.get()) s->exitBtnCallback();
    });

    // The player's rubies at the card's top-left.
    UISkin::AddImage(UISkin::Box("RubyIcon", frame.card, 28.f, 36.f, 46.f, 46.f),
                     UISkin::Icon("Icon_Jewel", {nullptr, UISkin::kColors.ruby}), false);
    store->m_rubyText = UISkin::AddLabel(UISkin::Box("Ruby", frame.card, 80.f, 26.f, 150.f, 70.f), "0", 34,
                                         UISkin::kColors.text, engine::TextAnchor::MiddleLeft);

    // The ball page's tab.
    RectTransform* tabRect = UISkin::Box("BallTab", frame.card, 30.f, 106.f, 220.f, 70.f);
    engine::Image* tabImage =
        UISkin::AddImage(tabRect, UISkin::Button(UISkin::ButtonColor::Gray), true, true);
    tabImage->color = store->COLOR_OFF_TAB;
    UISkin::SetText(UISkin::AddLabel(UISkin::Fill("Label", tabRect), "", UISkin::kButtonTextSize,
                                     UISkin::kColors.text, engine::TextAnchor::MiddleCenter),
                    static_cast<int>(MenuText::STORE_TAB_BALLS));
    auto* tabButton = tabRect->gameObject()->AddComponent<engine::Button>();
    tabButton->SetTargetGraphic(tabImage);
    // A real click asks for the sound; renew selects the same tab silently.
    tabButton->onClick.Add([self] {
        if (StorePopup* s = self.get()) s->skinBtnCallback(true);
    });
    // The ball tab has to stay the first entry, since skinBtnCallback highlights index 0.
    store->m_skinButtons.push_back({tabButton, tabImage});

    // The ball page: a scroll view over the grid.
    UISkin::VerticalScroll view = UISkin::MakeVerticalScroll(
        "BallPage", frame.card, 20.f, kPageTop, kCardWidth - 40.f, kCardHeight - kPageTop - 20.f, false);
    RectTransform* window = view.window;
    RectTransform* content = view.content;
    engine::ScrollRect* scroll = view.scroll;
    auto* page = window->gameObject()->AddComponent<BallSkinPage>();
    page->m_slotTemplate = [](engine::Transform* p) { return BallSlot::Build(p); };
    page->m_slotParent = content;
    page->m_content = content;
    page->m_scrollRect = window;
    page->m_scroll = scroll;
    store->m_ballSkinTab = page;
    go->SetActive(true);
    return go;
}

void StorePopup::showRubies() {
    UserManager* user = UserManager::Instance();
    if (engine::Text* t = m_rubyText.get()) t->text = UISkin::WithThousands(user ? user->Coin() : 0);
}

// Safe to repeat at any status change, as it recomputes everything from the current state.
void StorePopup::renew() {
    showRubies();
    // Has to be updated before skinBtnCallback runs below, which returns at once while the flag is
    // false.
    m_tabEnabled = IsBallPageSelectable();
    // Gives every tab its resting colour first; when the page can be used, skinBtnCallback then
    // highlights the first one.
    for (const Tab& tab : m_skinButtons)
        if (engine::Image* image = tab.image.get())
            image->color = m_tabEnabled ? COLOR_OFF_TAB : COLOR_DISABLE_TAB;
    if (m_tabEnabled) {
        skinBtnCallback(false);
    } else if (BallSkinPage* page = m_ballSkinTab.get()) {
        page->gameObject()->SetActive(false);
    }
}

void StorePopup::skinBtnCallback(bool isSound) {
    // The flag dates from the last renew, so the stage's state is asked again in case it has moved
    // on since.
    if (!m_tabEnabled || !IsBallPageSelectable()) return;
    if (isSound) SFXHandler::play(SFXHandler::INDEX_BUTTON_POSITIVE);
    for (size_t i = 0; i < m_skinButtons.size(); ++i)
        if (engine::Image* image = m_skinButtons[i].image.get())
            image->color = i == 0 ? COLOR_ON_TAB : COLOR_OFF_TAB;
    if (BallSkinPage* page = m_ballSkinTab.get()) page->gameObject()->SetActive(true);
}

// The value itself is not used. A popup that is not active needs no refresh here, because OnEnable
// runs renew when it appears.
void StorePopup::setExtraValue(int) {
    if (gameObject()->activeInHierarchy()) renew();
}

void StorePopup::exitBtnCallback() {
    SFXHandler::play(SFXHandler::INDEX_BUTTON_NEGATIVE);
    // Calling close() here would come straight back to this method, as the override does nothing
    // else.
    closeWithoutSound();
}

void StorePopup::OnEnable() {
    m_instance = this;
    // The handlers capture a raw `this`. Passing `this` as the second argument as well lets
    // OnDisable remove exactly these handlers.
    if (UserManager* user = UserManager::Instance())
        user->OnRubyChanged.Add([this](int) { showRubies(); }, this);
    // The tab comes back as soon as the stage is at rest again.
    if (GameScene* g = GameScene::Instance()) g->OnChangeStatus.Add([this](GameStatus) { renew(); }, this);
    // Brings the rubies and the tab up to date with whatever changed while nobody was listening.
    renew();
}

// Undoes the subscriptions of OnEnable. Left in place, they would pile up with each showing and
// could call into a destroyed popup.
void StorePopup::OnDisable() {
    if (UserManager* user = UserManager::Existing()) user->OnRubyChanged.RemoveAll(this);
    if (GameScene* g = GameScene::Instance()) g->OnChangeStatus.RemoveAll(this);
}
