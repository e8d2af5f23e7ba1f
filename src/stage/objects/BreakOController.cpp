/*
 * Answers a ball's entry by reading that ball's power and passing it to Fire(), which attacks the
 * blocks in range and shows the beam. The use is recorded in the inherited flag, and the turn
 * change reads it to retire the object.
 */
#include "stage/objects/BreakOController.h"

#include "engine/core/GameObject.h"
#include "stage/balls/BallController.h"
#include "stage/blocks/RangeBlockLook.h"
#include "stage/field/BlockData.h"
#include "ui/AudioManager.h"

void BreakOController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isActive) return;
    BallController* ball = ballOf(other);
    if (!ball) return;
    // Repeated passes add nothing to the counter, yet the ray still fires for each ball.
    countFirstUse();
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Object_Beam");
    Fire(ball->power());
}

void BreakOController::Fire(int damage) {
    engine::Vector2 at = transform()->position();
    // The target list can hold blocks that are switched off, so each one is tested before it is
    // hit.
    for (auto& [key, b] : BlockData::GetTargets(this, range, false))
        if (b->isActive && b->enabled() && b->gameObject()->activeInHierarchy())
            b->OnAttackedRay(false, at, damage, range);
    RangeBlockLook::ShowBeam(*this, range);
}

void BreakOController::OnTurnChanged(int /*turn*/, bool isUndo, int /*downLine*/) {
    leaveWhenUsed(isUndo);
}
