#include "stage/objects/BallOController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "stage/GameScene.h"
#include "stage/balls/BallData.h"
#include "stage/field/BlockData.h"
#include "stage/field/Map.h"
#include "ui/AudioManager.h"

// collectItself() switches the collider off, so bringing the pick-up back has to switch it on
// again or balls would pass without collecting it.
void BallOController::resurrection() {
    FieldObject::resurrection();
    if (auto* c = collider.get()) c->SetEnabled(true);
}

// Uses its own ballData first and the scene's as a fallback; with neither, nothing is added.
void BallOController::give() {
    BallData* balls = ballData.get();
    if (!balls && GameScene::Instance()) balls = GameScene::Instance()->ballData.get();
    if (balls) balls->addCount += addNumber;
}

void BallOController::OnTriggerEnter2D(engine::Collider2D* other) {
    // Testing isTriggerEnter keeps a second ball from being paid for a pick-up that is already
    // taken.
    if (!isActive || isTriggerEnter || !ballOf(other)) return;
    countFirstUse();
    give();
    gameObject()->SetActive(false);
}

void BallOController::OnDisable() {
    // Collected: the pick-up sound (not when the stage is taken down).
    if (isTriggerEnter)
        if (AudioManager* audio = AudioManager::Instance()) audio->Play("Object_Add_Ball");
    FieldObject::OnDisable();
}

void BallOController::OnTurnChanged(int /*turn*/, bool isUndo, int /*downLine*/) {
    // An ordinary turn keeps the flag, so a collected pick-up stays collected.
    if (isUndo) isTriggerEnter = false;
}

// Runs from the position at the call. The progress is clamped to 1, so a long frame cannot
// overshoot: with 0.05 seconds and frames of 0.02, t goes 0, 0.4, 0.8, 1. `seconds` is a divisor
// and must be above zero, as the constants passed here are.
engine::Routine BallOController::ease(engine::Vector2 to, float seconds, bool easeIn) {
    engine::Vector2 from = transform()->position();
    float elapsed = 0.f;
    for (;;) {
        float t = std::min(elapsed / seconds, 1.f);
        // Halfway, at t = 0.5, ease-in has covered 0.25 of the way and ease-out 0.75.
        float k = easeIn ? t * t : 2.f * t - t * t;
        engine::Vector2 p = from + (to - from) * k;
        transform()->SetPosition({p.x, p.y, 0.f});
        if (t >= 1.f) break;
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    transform()->SetPosition({to.x, to.y, 0.f});
}

engine::Routine BallOController::collectItself(int turn) {
    // Off before the hop, so that no ball can trigger the pick-up during its own animation.
    if (auto* c = collider.get()) c->SetEnabled(false);
    engine::Vector2 at = transform()->position();
    co_await ease({at.x, at.y + engine::Random::Range(kHopMin, kHopMax)}, kHopTime, false);
    co_await engine::WaitForFixedUpdate{};
    co_await ease({at.x, kGroundY}, kDropTime, true);
    co_await engine::WaitForSeconds(c10Time);
    BallData* balls = ballData.get();
    // A setup point of exactly zero counts as not set; the roll then ends midway between the
    // field's left and right edges.
    float launchX = balls && balls->setupPoint().sqrMagnitude() > 0.f
                        ? balls->setupPoint().x
                        : (Map::MinPoint.x + Map::MaxPoint.x) * 0.5f;
    co_await ease({launchX, kGroundY}, kRollTime, true);
    if (!isTriggerEnter) give();
    isTriggerEnter = true;
    OnTurnChanged(turn, false, 1);
    setStatus(BlockStatus::END);
    OnFinishedTurn(false);
    gameObject()->SetActive(false);
}

engine::Routine BallOController::changePosition(int turn, bool isUndo, int dValue) {
    if (isUndo || dValue == 0) {
        co_await BlockController::changePosition(turn, isUndo, dValue);
        co_return;
    }
    setStatus(BlockStatus::CLEAN);
    for (int line = 0; line < dValue; ++line) {
        Point target{position().x, position().y - 1};
        co_await moveOneLine(target, BlockData::GetPosition(target, 1));
        co_await engine::WaitForSeconds(c10Time);
        if (position().y == 0) {
            co_await collectItself(turn);
            co_return;
        }
        // The line that reaches 0 does not get here, because collectItself() makes this call
        // itself.
        OnTurnChanged(turn, false, 1);
    }
    setStatus(BlockStatus::END);
    OnFinishedTurn(false);
}
