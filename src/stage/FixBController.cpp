/*
 * Gives blocks whose id is FIX a down value of zero whatever the maximum, leaves others to
 * BlockController, and has OnDead notify BlockData before the optional break particle.
 */
#include "stage/FixBController.h"

#include <string>

#include "stage/BlockData.h"
#include "stage/GameParticleManager.h"

void FixBController::settingDownValue(int maxValue) {
    if (id == FIX)
        downValue = 0;
    else
        BlockController::settingDownValue(maxValue);
}

void FixBController::OnDead(bool useEffect) {
    BlockData::KeepEvent(id);
    if (!useEffect) return;
    engine::Vector2 p = transform()->position();
    GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, p.x, p.y,
                                      std::to_string(static_cast<int>(id)), 2);
}
