/*
 * Runs a block whose vulnerable quarter follows order. The kOrders table ties each order to an
 * idle rotation, a turn effect and a quarter offset, and the hit methods test a contact or beam
 * against that quarter before passing damage to BigBController. During a move showRotationEffect()
 * advances order before each step, so hit tests use the new quarter while the turn effect is still
 * showing.
 */
#include "stage/blocks/SetBController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "stage/GameScene.h"
#include "stage/blocks/RangeBlockLook.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/effects/HitEffect.h"
#include "stage/field/BlockData.h"

namespace {
struct OrderLook {
    float rotation;
    const char* effectKey;
    int effectIndex;
    engine::Vector2 quarter;  // centre of the damaged quarter, in cells from the block's centre
};
// Indexed by order, so the sequence must match the cases in inDamagedQuarter() and the corners in
// OnAttackedRay(). Each step turns the picture by -90 degrees, with 0 standing for -360 after
// -270.
constexpr OrderLook kOrders[4] = {
    {-270.f, "1126", 14, {-0.5f, -0.5f}},
    {0.f, "1123", 11, {-0.5f, 0.5f}},
    {-90.f, "1124", 12, {0.5f, 0.5f}},
    {-180.f, "1125", 13, {0.5f, -0.5f}},
};
}  // namespace

float SetBController::IdleRotation(int o) {
    // The second modulo brings negative values into range: -1 gives 3, where a plain % would leave
    // -1 and index outside the table.
    return kOrders[((o % 4) + 4) % 4].rotation;
}

void SetBController::applyIdleRotation() {
    if (engine::Transform* t = spriteTr.get()) t->SetLocalRotation(IdleRotation(order));
}

// Switches the parent of the picture, so whatever else hangs under that parent is shown and hidden
// with it.
void SetBController::setIdle(bool on) {
    if (engine::Transform* t = spriteTr.get())
        if (engine::Transform* p = t->parent()) p->gameObject()->SetActive(on);
}

void SetBController::setIndividualValue(int value) {
    if (value == order) return;
    order = ((value % 4) + 4) % 4;
    applyIdleRotation();
}

engine::Vector2 SetBController::quarterCentre() const {
    engine::Vector2 c = transform()->position();
    return c + kOrders[order].quarter * BlockData::DefultSize();
}

// Only the centre lines are compared, so a contact slightly outside the block still counts for its
// side. A contact exactly on a centre line belongs to both neighbours: directly below the centre
// it passes for order 0 and for order 3.
bool SetBController::inDamagedQuarter(engine::Vector2 p) const {
    engine::Vector2 c = transform()->position();
    switch (order) {
        case 0:
            return p.x <= c.x && p.y <= c.y;
        case 1:
            return p.x <= c.x && p.y >= c.y;
        case 2:
            return p.x >= c.x && p.y >= c.y;
        default:
            return p.x >= c.x && p.y <= c.y;
    }
}

void SetBController::setup() {
    // Ids 1122 to 1125 give orders 0 to 3. The result must stay in that range because order
    // indexes kOrders directly.
    order = (static_cast<int>(id) - 1122) % 4;
    BigBController::setup();
    applyIdleRotation();
    setIdle(true);  // shown even while inactive
}

void SetBController::onRenderer() {
    setIdle(true);
    applyIdleRotation();
    showNumber(true);
}

void SetBController::offRenderer() {
    showNumber(false);
    setIdle(false);
}

bool SetBController::OnAttackedBall(engine::Vector2 point, int damage) {
    if (!inDamagedQuarter(point)) return false;
    return BigBController::OnAttackedBall(point, damage);
}

bool SetBController::OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType) {
    if (!isActive) return false;
    // A point at the exact origin counts as no point. Such rays, and those of type NONE or
    // RANDOM_03, skip the quarter test and can damage the block whichever way it is turned.
    bool aimed =
        !(point == engine::Vector2{0.f, 0.f}) && rType != RangeType::NONE && rType != RangeType::RANDOM_03;
    if (aimed && !oneTurnKill) {
        const float d = BlockData::DefultSize();
        engine::Vector2 c = transform()->position();
        // Lower left corner of each quarter, by order. With d = 1 and centre (4, 6), order 2
        // covers x 4 to 5 and y 6 to 7, so a WIDTH ray at y 6.5 hits and one at y 5.5 is refused.
        const engine::Vector2 corners[4] = {{c.x - d, c.y - d}, {c.x - d, c.y}, {c.x, c.y}, {c.x, c.y - d}};
        engine::Vector2 lo = corners[order];
        bool rows = point.y >= lo.y && point.y <= lo.y + d;
        bool columns = point.x >= lo.x && point.x <= lo.x + d;
        bool crosses = rType == RangeType::WIDTH    ? rows
                       : rType == RangeType::HEIGHT ? columns
                       : rType == RangeType::CROSS  ? rows || columns
                                                    : true;
        if (!crosses) return false;
    }
    return BigBController::OnAttackedRay(oneTurnKill, point, damage, RangeType::NONE);
}

void SetBController::showAttakedEffect(bool /*isRay*/) {
    if (isActive) {
        engine::Vector2 local = kOrders[order].quarter * BlockData::DefultSize();
        for (auto& h : hitParticles)
            if (HitEffect* e = h.get()) e->show(local);
        if (engine::Animator* a = mHitAnim.get()) {
            // Same rule as RangeBlockLook::restartHit() with 0.5: a hit in the first half lets the
            // running pulse go on.
            bool playing = a->IsInState(RangeBlockLook::kHitState) && a->normalizedTime() < 1.f;
            if (!playing || a->normalizedTime() >= 0.5f) a->Play(RangeBlockLook::kHitState);
        }
    }
    changeSprite();
}

void SetBController::showRotationEffect(int idx, int max) {
    // An inactive block returns before order advances, so its quarter does not turn while it
    // moves.
    if (!isActive) return;
    for (auto& [o, w] : particleList)
        if (engine::GameObject* g = w.get(); g && o != order) g->SetActive(false);
    isShowEffect = true;
    // Looked up under the order before the turn, so this must stay ahead of the increment below. A
    // live effect is reused; a missing one is made and stored.
    engine::GameObject* effect = particleList[order].get();
    if (!effect) {
        engine::Vector2 at = transform()->position();
        effect = GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, at.x, at.y,
                                                   kOrders[order].effectKey, kOrders[order].effectIndex,
                                                   rotationTransform.get(), false);
        particleList[order] = effect;
    } else {
        effect->SetActive(true);
    }
    order = (order + 1) % 4;
    // The picture turns with the quarter; it stays shown when there is no effect to play.
    applyIdleRotation();
    if (effect) setIdle(false);
    // In a three-line move max is 2: the idle picture may stay hidden after steps 0 and 1, and
    // step 2 brings it back within the same call.
    if (idx == max) stopRotationEffect();
}

void SetBController::stopRotationEffect() {
    if (isActive) setIdle(true);
    isShowEffect = false;
    applyIdleRotation();
}

engine::Routine SetBController::changePosition(int turn, bool isUndo, int dValue) {
    if (isUndo) {
        co_await BigBController::changePosition(turn, isUndo, dValue);
        co_return;
    }
    setStatus(BlockStatus::CLEAN);
    // A turn without movement still turns the quarter once; the loop below then has nothing to do.
    if (dValue == 0) {
        showRotationEffect(0, 0);
        OnTurnChanged(turn, false, 0);
    }
    for (int line = 0; line < dValue; ++line) {
        showRotationEffect(line, dValue - 1);
        if (failsMovingDown() && isBlock)
            if (GameScene* scene = GameScene::Instance()) scene->isFail = true;
        Point target{position().x, position().y - 1};
        co_await moveOneLine(target, BlockData::GetPosition(target, gridSize()));
        OnTurnChanged(turn, false, line + 1);
        co_await engine::WaitForSeconds(c10Time);
    }
    setStatus(BlockStatus::END);
    OnFinishedTurn(false);
}

void SetBController::OnDead(bool useEffect) {
    BlockData::KeepEvent(id);
    if (useEffect) showParticle("1123", 2);
}
