/*
 * Replaces the velocity of a ball that enters the trigger with one in a random direction and marks
 * the object as used. The inherited turn handling then removes it.
 */
#include "stage/objects/ChangeOController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "stage/GameScene.h"
#include "stage/data/StageData.h"

void ChangeOController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isActive || !ballOf(other)) return;
    countFirstUse();
    auto* body = other->gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!body) return;
    float half = static_cast<float>(StageData::Direction()) * 0.5f;
    // The speed is read before the velocity is overwritten, and half the cone lies on either side
    // of angle 0: a Direction() of 160 gives angles from -80 to 80.
    float speed = body->velocity().magnitude();
    body->SetVelocity(GameScene::DirectionOfAngle(engine::Random::Range(-half, half)) * speed);
    showHitEffect(0);
}

void ChangeOController::OnTurnChanged(int /*turn*/, bool isUndo, int /*downLine*/) {
    leaveWhenUsed(isUndo);
}
