/*
 * Turns falling balls back upwards and uses up hit points as it does so. Its place comes from the
 * stage type and kLine, so the grid position it is given decides only whether it is switched on. A
 * turn change does not move it; it runs the usual status steps and removes the bar once the turn
 * is not 1.
 */
#include "stage/objects/OnewayOController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "stage/GameScene.h"
#include "stage/data/StageData.h"
#include "stage/field/BlockData.h"

void OnewayOController::setPosition(Point p) {
    m_position = p;
    // With a MinHeight() of 3, a p.y of 1 switches the bar on and 2 leaves it hidden.
    if (p.y < StageData::MinHeight() - 1)
        onBlock();
    else
        offBlock(false);
    GameScene* scene = GameScene::Instance();
    ContentsType type = scene ? scene->m_type : ContentsType::Normal;
    engine::Vector2 at = transform()->position();
    // The midpoint of the first and last columns centres the bar. Stage types other than Normal
    // and Bonus keep the position it already has.
    if (type == ContentsType::Normal)
        at = (BlockData::GetPosition(0, kLine, 1) + BlockData::GetPosition(8, kLine, 1)) * 0.5f;
    else if (type == ContentsType::Bonus)
        at = (BlockData::GetPosition(0, kLine, 2) + BlockData::GetPosition(17, kLine, 2)) * 0.5f;
    transform()->SetPosition({at.x, at.y, 0.f});
    recentreRect();
}

void OnewayOController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isActive || !other) return;
    if (hp() < 0) offBlock(false);  // spent: this one still bounces, the next passes
    if (!other->CompareTag("Ball")) return;
    auto* body = other->gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!body) return;
    engine::Vector2 v = body->velocity();
    if (v.y > 0.f) return;  // going up: passes
    // Flipping only the vertical part keeps the speed: (3, -4) becomes (3, 4).
    body->SetVelocity({v.x, -v.y});
    setHp(hp() - 1);
    showHitEffect(0);
}

engine::Routine OnewayOController::changePosition(int turn, bool isUndo, int /*dValue*/) {
    setStatus(BlockStatus::CLEAN);
    OnTurnChanged(turn, isUndo, 1);
    setStatus(isUndo ? BlockStatus::IDLE : BlockStatus::END);
    OnFinishedTurn(isUndo);
    // The state changes are done before this one wait, so nothing remains to be done after it. It
    // also makes the function a coroutine, which needs a co_await or co_return in its body.
    co_await engine::NextFrame{};
}

// Undo gets no special treatment here: the turn number alone decides, and turn 1 leaves the bar
// alone.
void OnewayOController::OnTurnChanged(int turn, bool /*isUndo*/, int /*downLine*/) {
    if (turn == 1) return;
    offBlock(false);
    gameObject()->SetActive(false);
}
