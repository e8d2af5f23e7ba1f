/*
 * Starts the stage list on the player's row: old rows are released and the index set before the
 * base class's OnEnable runs.
 */
#include "ui/UIVerticalScroll_Stage.h"

#include <algorithm>

#include "profile/UserManager.h"
#include "ui/UIScrollObject_Stage.h"

int UIVerticalScroll_Stage::CurrentRow() {
    UserManager* user = UserManager::Instance();
    int stage = std::max(1, user ? user->Stage() : 1);
    return (stage - 1) / UIScrollObject_Stage::kSlotCount;
}

void UIVerticalScroll_Stage::OnEnable() {
    restart();
    m_currentIndex = CurrentRow();
    UIVerticalScroll::OnEnable();
}
