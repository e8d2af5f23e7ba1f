/*
 * Builds the page's slots from the ball catalogue and shows only those near the visible window.
 * Enabling builds the grid if it is empty, refreshes it, resets the scroll position and then
 * subscribes; disabling unsubscribes. The static helpers for visibility and ball changes hold no
 * page state, so another grid can use them with its own slots and owner.
 */
#include "ui/BallSkinPage.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/balls/BallData.h"
#include "stage/data/DataManager.h"
#include "ui/BallSlot.h"

bool BallSkinPage::IsInView(int i, float y, float h) {
    const float r = static_cast<float>(i / COUNT_SLOT_PER_COLUMN);
    // The lower bound reaches one row past the window. With y = 520 and h = 600, row 1 ends at 520
    // and is hidden, rows 2 to 5 are shown although row 5 starts at 1300, below the window's edge
    // at 1120, and row 6 is hidden.
    return PIVOT_SLOT_Y * (r + 1.f) > y && PIVOT_SLOT_Y * (r - 1.f) < y + h;
}

void BallSkinPage::Initialize() {
    if (!m_slotList.empty() || !m_slotTemplate) return;
    DataManager* dm = DataManager::Instance();
    // The list stays empty here, so the next enable tries again.
    if (!dm) return;
    engine::Transform* parent = m_slotParent ? m_slotParent.get() : transform();
    int order = 0;
    for (const auto& [id, data] : dm->ballDataList) {
        BallSlot* slot = m_slotTemplate(parent);
        if (!slot) break;
        slot->Initialize(&data, order++);
        m_slotList.emplace_back(slot);
    }
    if (engine::RectTransform* content = m_content.get())
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, ContentHeight(order));
}

void BallSkinPage::RefreshSlot() {
    for (const auto& w : m_slotList)
        if (BallSlot* slot = w.get()) slot->Refresh();
}

void BallSkinPage::Refresh(engine::Vector2) {
    ArrangeSlots(m_slotList, m_content.get(), m_scrollRect.get());
}

void BallSkinPage::ArrangeSlots(const std::vector<engine::Weak<BallSlot>>& slots,
                                engine::RectTransform* content, engine::RectTransform* window) {
    if (!content || !window) return;
    const float y = std::fabs(content->anchoredPosition().y);
    const float h = window->rect().height;
    for (size_t i = 0; i < slots.size(); ++i)
        if (BallSlot* slot = slots[i].get()) slot->Arrange(!IsInView(static_cast<int>(i), y, h));
}

void BallSkinPage::ListenToBallChange(const void* owner, bool on, engine::Weak<BallData>& launcher,
                                      const std::function<void()>& refresh) {
    UserManager* user = UserManager::Existing();
    // Old subscriptions go first, whatever the value of on, so switching on twice leaves one
    // handler. The remembered launcher is used because the current stage may have another by now,
    // and the weak reference covers one already destroyed.
    if (BallData* old = launcher.get()) old->change.RemoveAll(owner);
    if (user) user->OnBallTypeChanged.RemoveAll(owner);
    launcher.reset();
    if (!on) return;
    GameScene* g = GameScene::Instance();
    // Only one source is subscribed: the stage's launcher if there is one, otherwise the profile,
    // so a change doesn't refresh twice.
    if (BallData* current = g ? g->ballData.get() : nullptr) {
        launcher = current;
        current->change.Add([refresh](int) { refresh(); }, owner);
    } else if (user) {
        user->OnBallTypeChanged.Add([refresh](int) { refresh(); }, owner);
    }
}

void BallSkinPage::listen(bool on) {
    ListenToBallChange(this, on, m_launcher, [this] { RefreshSlot(); });
    if (engine::ScrollRect* scroll = m_scroll.get()) {
        scroll->onValueChanged.RemoveAll(this);
        if (on) scroll->onValueChanged.Add([this](engine::Vector2 v) { Refresh(v); }, this);
    }
}

void BallSkinPage::OnEnable() {
    Initialize();
    RefreshSlot();
    if (engine::ScrollRect* scroll = m_scroll.get()) {
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1.f);
    }
    if (engine::RectTransform* content = m_content.get()) content->SetAnchoredPosition({0.f, 0.f});
    Refresh({0.f, 1.f});
    // Subscribed last, so the scroll resets above don't run the page's own handler; the direct
    // Refresh call has already arranged the slots.
    listen(true);
}

void BallSkinPage::OnDisable() {
    listen(false);
}
