/*
 * Holds the lock flag and applies it to pictures, number, damage and movement. State changes here
 * go through storeLock(), which redraws through the virtual ChangeLockSprite(), so a subclass can
 * alter the look without handling the flag. The hit methods return false for refused damage and
 * otherwise pass the hit to BlockController.
 */
#include "stage/blocks/LockBController.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/GameScene.h"
#include "stage/field/BlockData.h"

namespace {
/// The spark a locked block shows when hit.
constexpr size_t kLockedHit = 1;
}  // namespace

void LockBController::storeLock(bool value) {
    // An equal value returns early, so effects tied to a change of state do not repeat. An
    // inactive block still stores the flag but is not redrawn here.
    if (value == m_isLock) return;
    m_isLock = value;
    if (isActive) ChangeLockSprite();
}

void LockBController::setIsLock(bool value) {
    storeLock(value);
}

void LockBController::setLockObject(bool on) {
    if (engine::GameObject* o = lockObject.get()) o->SetActive(on);
}

void LockBController::setSprite(const std::shared_ptr<engine::Sprite>& sprite) {
    if (!sprite) return;
    if (auto* r = renderer.get()) r->sprite = sprite;
}

void LockBController::ChangeLockSprite() {
    if (m_isLock) {
        setLockObject(true);
        if (lockSprite)
            setSprite(lockSprite);
        else
            changeSprite();
        showNumber(false);
    } else {
        setLockObject(false);
        setSprite(unlockSprite);
        changeSprite();
        showNumber(true);
    }
}

void LockBController::changeSprite() {
    // CHAIN uses the BlockController picture in both lock states, so the test comes before the
    // flag is looked at.
    if (id == CHAIN) {
        BlockController::changeSprite();
        return;
    }
    if (!m_isLock)
        DefultBController::changeSprite();
    else
        setLineParticle(true);
}

void LockBController::onBlock() {
    DefultBController::onBlock();
    ChangeLockSprite();
}

void LockBController::setup() {
    // EVEN keeps its template value above the lowest row. ODD ignores that value: with size 1 it
    // starts open on row 1 and locked on row 2.
    if (id == EVEN && onLowestRow()) storeLock(false);
    if (id == ODD) storeLock(!onLowestRow());
    DefultBController::setup();
}

void LockBController::OnTurnChanged(int turn, bool isUndo, int downLine) {
    if (isUndo) return;
    DefultBController::OnTurnChanged(turn, isUndo, downLine);
    // Uses the virtual setIsLock() so that subclass effects run. With size 1, a move from row 4 to
    // row 2 toggles twice and ends as it began; reaching row 1 forces the block open.
    if (id == EVEN || id == ODD) setIsLock(onLowestRow() ? false : !m_isLock);
}

bool LockBController::OnAttackedBall(engine::Vector2 point, int damage) {
    if (m_isLock) return false;
    return BlockController::OnAttackedBall(point, damage);
}

bool LockBController::OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType) {
    if (!isActive) return false;
    if (m_isLock && !oneTurnKill) return false;
    return BlockController::OnAttackedRay(oneTurnKill, point, damage, RangeType::NONE);
}

bool LockBController::sparkingBallHit(engine::Vector2 point, int damage) {
    if (m_isLock) {
        showHitEffect(kLockedHit);
        return false;
    }
    return BlockController::OnAttackedBall(point, damage);
}

bool LockBController::sparkingRayHit(bool oneTurnKill, engine::Vector2 point, int damage) {
    if (!isActive) return false;
    if (m_isLock && !oneTurnKill) {
        showHitEffect(kLockedHit);
        return false;
    }
    return BlockController::OnAttackedRay(oneTurnKill, point, damage, RangeType::NONE);
}

void LockBController::OnDead(bool useEffect) {
    if (useEffect) showParticle("1100", 11);
    BlockData::KeepEvent(id);
}

engine::Routine LockBController::changePosition(int turn, bool isUndo, int dValue) {
    if (isUndo || dValue == 0) {
        co_await BlockController::changePosition(turn, isUndo, dValue);
        co_return;
    }
    setStatus(BlockStatus::CLEAN);
    for (int line = 0; line < dValue; ++line) {
        // Tested before the row changes, because failsMovingDown() asks about the coming step. The
        // flag only marks the failure; the move itself carries on.
        if (failsMovingDown() && isBlock)
            if (GameScene* scene = GameScene::Instance()) scene->isFail = true;
        Point target{position().x, position().y - 1};
        co_await moveOneLine(target, BlockData::GetPosition(target, 1));
        // The lock follows the line at once, before the pause.
        OnTurnChanged(turn, false, line + 1);
        co_await engine::WaitForSeconds(c10Time);
    }
    setStatus(BlockStatus::END);
    // Runs once per move, after the last line, unlike OnTurnChanged().
    OnFinishedTurn(false);
}
