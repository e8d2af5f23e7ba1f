/*
 * Blocks the downward move by reporting a fall distance of zero, and switches the optional frame
 * together with the picture.
 */
#include "stage/blocks/FixBController.h"

#include <string>

#include "stage/effects/GameParticleManager.h"
#include "stage/field/BlockData.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

void FixBController::settingDownValue(int maxValue) {
    // The test is on the id, not the class: an object of this class with another id falls like an
    // ordinary block.
    if (id == FIX)
        downValue = 0;
    else
        BlockController::settingDownValue(maxValue);
}

void FixBController::OnDead(bool useEffect) {
    // The event is kept even when the break is silent.
    BlockData::KeepEvent(id);
    if (!useEffect) return;
    engine::Vector2 p = transform()->position();
    GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, p.x, p.y,
                                      std::to_string(static_cast<int>(id)), 2);
}

// Looked up on each call; the result is null when the child or its renderer is absent, so callers
// test it.
engine::SpriteRenderer* FixBController::frame() {
    engine::Transform* child = transform()->Find("Frame");
    return child ? child->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void FixBController::onRenderer() {
    BlockController::onRenderer();
    if (engine::SpriteRenderer* f = frame()) f->SetEnabled(true);
}

void FixBController::offRenderer() {
    BlockController::offRenderer();
    if (engine::SpriteRenderer* f = frame()) f->SetEnabled(false);
}
