/*
 * Drives the linked locks from the key's own life: death unlocks them and revival locks them,
 * through weak links that are skipped once a lock is gone. The glint is switched off by a hit and
 * comes back through a callback on the last hit effect.
 */
#include "stage/blocks/KeyBController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "stage/effects/HitEffect.h"
#include "stage/field/BlockData.h"

// Null and already linked locks are ignored, so adding the same lock twice leaves one entry.
void KeyBController::Add(BlockController* lock) {
    if (!lock) return;
    bool known = std::any_of(lockBlockList.begin(), lockBlockList.end(),
                             [lock](const engine::Weak<BlockController>& w) { return w.get() == lock; });
    if (!known) lockBlockList.emplace_back(lock);
}

void KeyBController::setIdle(bool on) {
    if (engine::GameObject* g = idleParticle.get()) g->SetActive(on);
}

void KeyBController::onBlock() {
    BlockController::onBlock();
    setIdle(true);
}

void KeyBController::onRenderer() {
    BlockController::onRenderer();
    setIdle(true);
}

void KeyBController::offRenderer() {
    BlockController::offRenderer();
    setIdle(false);
}

void KeyBController::showAttakedEffect(bool isRay) {
    setIdle(false);  // back when the flash ends
    BlockController::showAttakedEffect(isRay);
}

void KeyBController::setup() {
    BlockController::setup();
    if (!hitParticles.empty())
        if (HitEffect* last = hitParticles.back().get())
            last->init([this] {
                // The key may have died while the flash was playing; the test keeps the glint from
                // lighting on a dead block.
                if (isActive) setIdle(true);
            });
}

void KeyBController::OnDead(bool useEffect) {
    for (auto& w : lockBlockList)
        if (BlockController* lock = w.get()) lock->setIsLock(false);
    BlockData::KeepEvent(id);
    if (useEffect) showParticle(idKey(), 2);
}

// Mirrors OnDead, so the list must survive the key's death for undo to work.
void KeyBController::resurrection() {
    for (auto& w : lockBlockList)
        if (BlockController* lock = w.get()) lock->setIsLock(true);
}
