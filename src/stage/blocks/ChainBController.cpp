/*
 * While chained, a ball hit is spent on opening the lock and the fall distance stays zero; rays go
 * straight to the base damage code.
 */
#include "stage/blocks/ChainBController.h"

#include "stage/field/BlockData.h"

void ChainBController::settingDownValue(int maxValue) {
    if (m_isLock)
        downValue = 0;
    else
        LockBController::settingDownValue(maxValue);
}

bool ChainBController::OnAttackedBall(engine::Vector2 point, int damage) {
    // The hit that opens the chain drops its damage and returns false, so a ball worth 5 takes
    // nothing off until its next hit.
    if (!m_isLock) return BlockController::OnAttackedBall(point, damage);
    showParticle("1129", 2);
    setIsLock(false);
    return false;
}

bool ChainBController::OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType) {
    if (!isActive) return false;
    return BlockController::OnAttackedRay(oneTurnKill, point, damage, RangeType::NONE);
}

void ChainBController::OnDead(bool useEffect) {
    if (useEffect) showParticle("1100", 11);
    BlockData::KeepEvent(id);
}
