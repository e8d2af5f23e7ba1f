/*
 * Derives the lock from the block's row: the turn callback compares the row with openLine() and
 * hands the result to setIsLock(), which redraws on a change. ChangeLockSprite() then shows either
 * the closed picture with one countdown mark or the open block with its number. Setup can only
 * unlock, so a block that starts above its line relies on m_isLock being set beforehand.
 */
#include "stage/blocks/LineBController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/field/BlockData.h"

engine::GameObject* LineBController::countdownParent() const {
    for (const auto& w : idleLockParticle)
        if (engine::GameObject* g = w.get())
            if (engine::Transform* p = g->transform()->parent()) return p->gameObject();
    return nullptr;
}

// With openLine() 3 and four marks, row 6 gives 2, row 4 gives 0, and row 12 is clamped to 3. The
// inner max keeps the upper bound at 0 for an empty list, because std::clamp needs low <= high.
int LineBController::countdownIndex() const {
    int count = static_cast<int>(idleLockParticle.size());
    return std::clamp(position().y - openLine() - 1, 0, std::max(0, count - 1));
}

void LineBController::ChangeLockSprite() {
    engine::GameObject* parent = countdownParent();
    if (m_isLock) {
        setLockObject(true);
        setSprite(lockSprite);
        showNumber(false);
        if (parent) parent->SetActive(true);
        int shown = countdownIndex();
        for (size_t i = 0; i < idleLockParticle.size(); ++i)
            if (engine::GameObject* g = idleLockParticle[i].get()) g->SetActive(static_cast<int>(i) == shown);
        return;
    }
    setLockObject(false);
    showNumber(true);
    if (auto* r = renderer.get()) r->SetEnabled(true);
    setLineParticle(true);
    // An active parent means the countdown was still showing, so the burst plays on opening and
    // not on later redraws.
    if (parent && parent->activeSelf()) {
        showParticle("1111", 19);
        parent->SetActive(false);
    }
    changeSprite();
}

void LineBController::onRenderer() {
    ChangeLockSprite();
}

void LineBController::offRenderer() {
    // Only the marks are hidden; the parent keeps the active flag that ChangeLockSprite() reads.
    for (const auto& w : idleLockParticle)
        if (engine::GameObject* g = w.get()) g->SetActive(false);
    DefultBController::offRenderer();
}

void LineBController::setup() {
    if (openLine() >= position().y) storeLock(false);  // set-up only unlocks
    LockBController::setup();
}

void LineBController::OnTurnChanged(int turn, bool isUndo, int downLine) {
    if (isUndo) return;
    LockBController::OnTurnChanged(turn, isUndo, downLine);
    setIsLock(openLine() < position().y);
    if (m_isLock && isActive) ChangeLockSprite();  // the countdown moves on
}

bool LineBController::OnAttackedBall(engine::Vector2 point, int damage) {
    return sparkingBallHit(point, damage);
}

bool LineBController::OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType) {
    return sparkingRayHit(oneTurnKill, point, damage);
}

void LineBController::OnDead(bool useEffect) {
    if (useEffect) showParticle("1100", 11);
    BlockData::KeepEvent(id);
}
