/*
 * Turns the list's touches into pointer events for the slots of one row. A touch-down presses the
 * first unlocked slot under the finger; a touch-up releases whatever is pressed and may click one
 * slot. Both rely on Contains, which works out slot positions from the list's layout.
 */
#include "ui/UIScrollObject_Stage.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "profile/UserManager.h"
#include "ui/StageSlot.h"
#include "ui/UIVerticalScroll.h"

void UIScrollObject_Stage::OnChangeIndex() {
    // Stages count from 1: row index 2 gives 2 * 5 + 0 + 1 = 11 for its first slot and 15 for its
    // last.
    for (int i = 0; i < kSlotCount; ++i)
        if (StageSlot* slot = slots[i].get()) slot->Set(m_index * kSlotCount + i + 1);
}

bool UIScrollObject_Stage::Contains(const StageSlot& slot, engine::Vector2 p) const {
    UIVerticalScroll* list = scroll();
    engine::RectTransform* row = rect();
    engine::RectTransform* s = slot.rect();
    if (!list || !row || !s || !list->rect()) return false;
    // Example: canvas 1280, list 960, margins 20 and 20 make a window of 1000 with its top at
    // 1140. A 120-high row at y 0 has its middle at 1140 - 20 - 60 = 1060, so a 100-high slot
    // starts at 1010.
    const float canvasHeight = list->referenceHeight();
    const float listHeight = list->rect()->rect().height;
    const float rowHeight = row->rect().height;
    const engine::Vector2 size = s->rect().size();
    // The window's top edge from the canvas's bottom, then down to this row's middle and the
    // slot's lower edge (slots sit in the middle of their row).
    const float bottom = canvasHeight - (canvasHeight - (listHeight + list->top() + list->bottom())) * 0.5f -
                         list->top() + row->anchoredPosition().y - rowHeight * 0.5f - size.y * 0.5f;
    // Slot x is measured from the row's left edge, which sits at the window's left margin.
    const float left = list->left() + s->anchoredPosition().x - size.x * 0.5f;
    // The lower and left edges count as inside, the upper and right do not, so touching slots
    // never both claim a point.
    return bottom <= p.y && p.y < bottom + size.y && left <= p.x && p.x < left + size.x;
}

void UIScrollObject_Stage::OnTouchDownEvent(engine::Vector2 position, engine::GameObject*) {
    if (m_currentStage < 0)
        if (UserManager* user = UserManager::Instance()) m_currentStage = user->Stage();
    for (const auto& w : slots) {
        StageSlot* slot = w.get();
        if (!slot || slot->holdingStage() > m_currentStage || !Contains(*slot, position)) continue;
        engine::PointerEventData e;
        e.position = position;
        slot->OnPointerDown(e);
        break;
    }
}

void UIScrollObject_Stage::OnTouchUpEvent(engine::Vector2 position, engine::GameObject*) {
    StageSlot* clicked = nullptr;
    engine::PointerEventData e;
    e.position = position;
    for (const auto& w : slots) {
        StageSlot* slot = w.get();
        if (!slot || !slot->isSelected()) continue;
        // Released even when the finger has moved off, or the slot would stay pressed.
        slot->OnPointerUp(e);
        if (!clicked && Contains(*slot, position)) clicked = slot;
    }
    // The click comes after the loop, once every pressed slot has been let go.
    if (clicked) clicked->OnPointerClick(e);
}
