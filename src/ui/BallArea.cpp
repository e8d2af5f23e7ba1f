/*
 * Fills a scroll view with pooled ball slots, one per catalogue entry. The first display builds
 * the grid, and each new showing refreshes the slots, returns to the top, hides those out of view
 * and then starts listening for ball changes and scrolling. Hiding or destroying the area ends the
 * listening. Row geometry and the ball-change subscription come from BallSkinPage, so both grids
 * follow the same rules.
 */
#include "ui/BallArea.h"

#include <cmath>

#include "app/ObjectPooler.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "stage/balls/BallData.h"
#include "stage/data/DataManager.h"
#include "ui/BallSkinPage.h"
#include "ui/BallSlot.h"

void BallArea::Initialize() {
    Area::Initialize();
    if (ObjectPooler* pooler = ObjectPooler::Instance()) {
        // A template address that is already set wins over this default.
        std::string& ref = pooler->m_references[static_cast<size_t>(PoolingType::E_Ball)];
        if (ref.empty()) ref = kSlotTemplate;
    }
}

void BallArea::Rebuild() {
    ObjectPooler* pooler = ObjectPooler::Instance();
    DataManager* dm = DataManager::Instance();
    engine::RectTransform* content = m_content.get();
    if (!pooler || !dm || !content) return;
    for (const auto& w : m_slotList)
        if (BallSlot* slot = w.get()) pooler->ReturnObject(PoolingType::E_Ball, slot);
    m_slotList.clear();
    int order = 0;
    for (const auto& [id, data] : dm->ballDataList) {
        BallSlot* slot = pooler->GetObject<BallSlot>(PoolingType::E_Ball, content);
        // When the pool yields no slot the grid stays shorter, and the content height below
        // follows the slots actually placed.
        if (!slot) break;
        slot->Initialize(&data, order++);
        m_slotList.emplace_back(slot);
    }
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                       BallSkinPage::ContentHeight(order));
}

void BallArea::Refresh() {
    for (const auto& w : m_slotList)
        if (BallSlot* slot = w.get()) slot->Refresh();
}

void BallArea::Arrange() {
    engine::RectTransform* content = m_content.get();
    engine::RectTransform* window = m_scrollRect.get();
    if (!content || !window) return;
    const float y = std::fabs(content->anchoredPosition().y);
    const float h = window->rect().height;
    // The list index doubles as the grid position, so m_slotList must keep the order given to the
    // slots in Rebuild.
    for (size_t i = 0; i < m_slotList.size(); ++i)
        if (BallSlot* slot = m_slotList[i].get())
            slot->Arrange(!BallSkinPage::IsInView(static_cast<int>(i), y, h));
}

void BallArea::listen(bool on) {
    BallSkinPage::ListenToBallChange(this, on, m_launcher, [this] { Refresh(); });
    if (engine::ScrollRect* scroll = m_scroll.get()) {
        // Removing first keeps a repeated listen(true) from registering the handler twice.
        scroll->onValueChanged.RemoveAll(this);
        if (on) scroll->onValueChanged.Add([this](engine::Vector2) { Arrange(); }, this);
    }
}

void BallArea::OnDisplay() {
    // Read before the base call, which sets the flag; afterwards a first showing would look like a
    // repeat.
    const bool wasShown = IsDisplaying();
    Area::OnDisplay();
    if (wasShown) return;
    if (m_slotList.empty()) Rebuild();
    Refresh();
    if (engine::ScrollRect* scroll = m_scroll.get()) scroll->StopMovement();
    if (engine::RectTransform* content = m_content.get()) content->SetAnchoredPosition({0.f, 0.f});
    Arrange();
    listen(true);
}

void BallArea::OnHide() {
    listen(false);
    Area::OnHide();
}

void BallArea::OnDestroy() {
    listen(false);
    Area::OnDestroy();
}
