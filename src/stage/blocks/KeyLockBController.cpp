/*
 * Shows either the lock or the hit-point picture, depending on the lock flag. ChangeLockSprite
 * makes the full switch between the two, while changeSprite refreshes the picture alone and leaves
 * a locked block's cover in place. Hits are handed to the inherited sparking handlers.
 */
#include "stage/blocks/KeyLockBController.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/effects/HitEffect.h"
#include "stage/field/BlockData.h"

void KeyLockBController::setIsLock(bool value) {
    if (value == m_isLock) return;
    // Stored even for an inactive block, so that onRenderer draws the right state later; the
    // opening particle is then skipped.
    m_isLock = value;
    if (!isActive) return;
    if (!value) showParticle(idKey(), 2, true);
    ChangeLockSprite();
}

void KeyLockBController::ChangeLockSprite() {
    if (m_isLock) {
        setLockObject(true);
        setSprite(lockSprite);  // without one the block keeps its picture
        showNumber(false);
    } else {
        setLockObject(false);
        changeSprite();
        showNumber(true);
    }
}

void KeyLockBController::changeSprite() {
    // Without this early return, a hit on a locked block would replace the lock picture.
    if (m_isLock) {
        setLineParticle(true);
        return;
    }
    DefultBController::changeSprite();
    setLineParticle(isActive);
}

void KeyLockBController::onRenderer() {
    if (auto* r = renderer.get()) r->SetEnabled(true);
    ChangeLockSprite();
    setLineParticle(!m_isLock);
}

void KeyLockBController::offRenderer() {
    if (auto* r = renderer.get()) r->SetEnabled(false);
    setLockObject(false);
    showNumber(false);
    setLineParticle(false);
}

void KeyLockBController::showAttakedEffect(bool /*isRay*/) {
    if (isActive) showHitEffect(0);
    changeSprite();
}

void KeyLockBController::setup() {
    LockBController::setup();
    // Called by class name because this class's own changeSprite returns early while locked. It
    // has to come before ChangeLockSprite, since a block with no lock picture goes on showing this
    // one.
    DefultBController::changeSprite();  // the hit-point picture under the lock
    if (isActive) ChangeLockSprite();
}

bool KeyLockBController::OnAttackedBall(engine::Vector2 point, int damage) {
    return sparkingBallHit(point, damage);
}

bool KeyLockBController::OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType) {
    return sparkingRayHit(oneTurnKill, point, damage);
}
