/*
 * Shared base for objects that balls pass through: it switches them on and off, finds the ball
 * behind a collider and tracks use through isTriggerEnter.
 */
#include "stage/objects/FieldObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "stage/GameScene.h"
#include "stage/balls/BallData.h"
#include "stage/field/BlockData.h"

void FieldObject::onBlock() {
    setLayer("Object");
    isActive = true;
    onRenderer();
}

void FieldObject::offBlock(bool renderOn) {
    if (renderOn)
        onRenderer();
    else
        offRenderer();
    isActive = false;
    setLayer("Default");
}

// The tag is the cheap first test; the ball data must then know the object's instance ID, so a
// tagged object it does not know gives null.
BallController* FieldObject::ballOf(engine::Collider2D* other) const {
    if (!other || !other->CompareTag("Ball")) return nullptr;
    BallData* balls = ballData.get();
    if (!balls && GameScene::Instance()) balls = GameScene::Instance()->ballData.get();
    return balls ? balls->Find(other->gameObject()->GetInstanceID()) : nullptr;
}

// Three balls in one turn raise the counter by one, because the flag stays set until undo or
// resurrection() clears it.
void FieldObject::countFirstUse() {
    if (!isTriggerEnter) ++BlockData::ItemBreakCount;
    isTriggerEnter = true;
}

void FieldObject::leaveWhenUsed(bool isUndo) {
    if (isUndo) {
        isTriggerEnter = false;
        return;
    }
    if (!isTriggerEnter) return;
    offBlock(false);
    gameObject()->SetActive(false);
}
