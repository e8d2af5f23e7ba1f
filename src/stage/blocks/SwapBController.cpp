/*
 * Toggles a shutter between closed and open and rattles it when it is hit while closed.
 * setIsLock() does its own storing instead of using storeLock(), so that opening ends the rattle
 * before the look changes. rattle() loads a frame counter, Update() runs it down, and stopRattle()
 * clears it and switches the animator off.
 */
#include "stage/blocks/SwapBController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockData.h"

namespace {
constexpr size_t kLockedHit = 1;
}

void SwapBController::setIsLock(bool value) {
    if (value == m_isLock) return;
    m_isLock = value;
    if (!m_isLock) stopRattle();
    if (isActive) ChangeLockSprite();
}

void SwapBController::ChangeLockSprite() {
    if (engine::GameObject* p = lockParticle.get()) p->SetActive(m_isLock);
    if (engine::GameObject* p = unlockParticle.get()) p->SetActive(!m_isLock);
    setSprite(m_isLock ? lockSprite : unlockSprite);
    showNumber(!m_isLock);
}

void SwapBController::onRenderer() {
    DefultBController::onRenderer();
    ChangeLockSprite();
}

void SwapBController::offRenderer() {
    DefultBController::offRenderer();
    if (engine::GameObject* p = lockParticle.get()) p->SetActive(false);
    if (engine::GameObject* p = unlockParticle.get()) p->SetActive(false);
    showNumber(false);
}

void SwapBController::showAttakedEffect(bool /*isRay*/) {
    if (isActive) showHitEffect(0);
    LockBController::changeSprite();
}

void SwapBController::rattle() {
    showHitEffect(kLockedHit);
    engine::Animator* a = anim.get();
    if (!a) return;
    // With a clip of 1 second and a share of 0.5, a hit at 0.3 seconds only sparks, while one at
    // 0.6 plays the clip anew and refills all the waits.
    if (isRattling() && nhaTime < hitAnimatorValue * animClip) return;
    // stopRattle() leaves the animator disabled, so it has to be enabled before Play().
    a->SetEnabled(true);
    a->Play(kHitState);
    nhaTime = 0.f;
    m_rattleWaits = kHitWaits;
}

void SwapBController::stopRattle() {
    m_rattleWaits = 0;
    if (engine::Animator* a = anim.get()) a->SetEnabled(false);
}

void SwapBController::Update() {
    if (m_rattleWaits <= 0) return;
    nhaTime += StageData::Frame;
    if (--m_rattleWaits == 0) stopRattle();
}

bool SwapBController::OnAttackedBall(engine::Vector2 point, int damage) {
    if (m_isLock) {
        rattle();
        return false;
    }
    return BlockController::OnAttackedBall(point, damage);
}

bool SwapBController::OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType) {
    if (!isActive) return false;
    if (m_isLock && !oneTurnKill) {
        rattle();
        return false;
    }
    return BlockController::OnAttackedRay(oneTurnKill, point, damage, RangeType::NONE);
}

void SwapBController::OnTurnChanged(int turn, bool isUndo, int downLine) {
    if (isUndo) return;
    // Passes over the LockBController version, whose toggle is tied to EVEN and ODD. With size 1,
    // a shutter open on row 3 closes on row 2 and is forced open on row 1.
    BlockController::OnTurnChanged(turn, isUndo, downLine);
    setIsLock(onLowestRow() ? false : !m_isLock);
}

void SwapBController::OnDead(bool useEffect) {
    if (useEffect) showParticle("1127", 2);
    BlockData::KeepEvent(id);
}
