/*
 * Heals its range once its move is finished, and holds the beam back with a flag until the game
 * returns to waiting.
 */
#include "stage/blocks/HealBController.h"

#include "stage/field/BlockData.h"

void HealBController::onRenderer() {
    BlockController::onRenderer();
    look.showIdle(true);
}

void HealBController::offRenderer() {
    BlockController::offRenderer();
    look.showIdle(false);
}

void HealBController::showAttakedEffect(bool isRay) {
    if (isActive) look.restartHit(0.7f);
    BlockController::showAttakedEffect(isRay);
}

void HealBController::OnFinishedTurn(bool isUndo) {
    // Undoing a move must not heal, and neither does an inactive healer.
    if (isUndo || !isActive) return;
    for (auto& [key, b] : BlockData::GetTargets(this, range, true))
        if (b->isBlock) b->heal();
    m_isUsingHeal = true;
}

void HealBController::apply(GameStatus status) {
    if (status == GameStatus::WAIT && m_isUsingHeal) {
        RangeBlockLook::ShowBeam(*this, range);
        // Cleared so that one finished move shows one beam.
        m_isUsingHeal = false;
    }
    BlockController::apply(status);
}
