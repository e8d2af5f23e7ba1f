#include "stage/blocks/KeyBController.h"

#include "stage/effects/GameParticleManager.h"
#include "stage/field/BlockData.h"

void KeyBController::Add(BlockController* lock) {
    if (lock) lockBlockList.emplace_back(lock);
}

void KeyBController::OnDead(bool useEffect) {
    BlockData::KeepEvent(id);
    if (useEffect) {
        engine::Vector2 p = transform()->position();
        GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, p.x, p.y, "1100", 11);
    }
    for (auto& w : lockBlockList)
        if (BlockController* lock = w.get()) lock->setIsLock(false);
}

void KeyBController::resurrection() {
    for (auto& w : lockBlockList)
        if (BlockController* lock = w.get()) lock->setIsLock(true);
}
