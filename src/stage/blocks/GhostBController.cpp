/*
 * Uses the lock flag as the ghost state and brings particles, picture, number, layer and trigger
 * into line with it. setIsLock does this at once for an active block; for an inactive one it just
 * stores the flag, and onBlock applies it when the block appears.
 */
#include "stage/blocks/GhostBController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/field/BlockData.h"

void GhostBController::switchParticles() {
    if (engine::GameObject* p = lockParticle.get()) p->SetActive(m_isLock);
    if (engine::GameObject* p = unlockParticle.get()) p->SetActive(!m_isLock);
}

void GhostBController::switchLayer() {
    // An inactive block keeps its layer and collider as they are.
    if (!isActive) return;
    setLayer(m_isLock ? "Trigger_Block" : "Block");
    if (auto* c = collider.get()) c->SetIsTrigger(m_isLock);
}

void GhostBController::setIsLock(bool value) {
    if (value == m_isLock) return;
    m_isLock = value;
    if (!isActive) return;
    switchParticles();
    switchLayer();
    ChangeLockSprite();
}

void GhostBController::ChangeLockSprite() {
    switchParticles();
    setSprite(m_isLock ? lockSprite : unlockSprite);
    showNumber(!m_isLock);
}

void GhostBController::onBlock() {
    if (auto* r = renderer.get()) r->SetEnabled(true);
    // Must be set before switchLayer below, which does nothing for an inactive block.
    isActive = true;
    if (isBlock) setLayer("Block");
    // Not final: onRenderer goes on to ChangeLockSprite, which hides the number again for a ghost.
    showNumber(true);
    onRenderer();
    if (isBlock) {
        if (auto* c = collider.get()) c->SetIsTrigger(false);
        // The block was made solid just above; this turns it back into a trigger if it is locked.
        switchLayer();
    }
}

void GhostBController::onRenderer() {
    DefultBController::onRenderer();
    ChangeLockSprite();
}

void GhostBController::offRenderer() {
    DefultBController::offRenderer();
    if (engine::GameObject* p = lockParticle.get()) p->SetActive(false);
    if (engine::GameObject* p = unlockParticle.get()) p->SetActive(false);
    showNumber(false);
}

void GhostBController::showAttakedEffect(bool /*isRay*/) {
    LockBController::changeSprite();
    // Unlike the plain block, which flashes its first hit effect, this one plays them all.
    if (isActive)
        for (size_t i = 0; i < hitParticles.size(); ++i) showHitEffect(i);
}

void GhostBController::OnDead(bool useEffect) {
    if (useEffect) showParticle("1120", 2);
    BlockData::KeepEvent(id);
}
