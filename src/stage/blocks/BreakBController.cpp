/*
 * Passes its own break on to the active blocks in range as one-turn-kill ray hits, and ties the
 * idle look to the block's visibility.
 */
#include "stage/blocks/BreakBController.h"

#include "stage/field/BlockData.h"
#include "ui/AudioManager.h"

void BreakBController::onRenderer() {
    BlockController::onRenderer();
    look.showIdle(true);
}

void BreakBController::offRenderer() {
    BlockController::offRenderer();
    look.showIdle(false);
}

void BreakBController::showAttakedEffect(bool isRay) {
    if (isActive) look.restartHit(0.7f);
    BlockController::showAttakedEffect(isRay);
}

void BreakBController::OnDead(bool useEffect) {
    // The active test runs per target just before its hit, since an earlier hit in this loop can
    // set off another breaker whose range overlaps.
    for (auto& [key, b] : BlockData::GetTargets(this, range, true))
        if (b->isActive) b->OnAttackedRay(true, {0.f, 0.f}, 0, RangeType::NONE);
    RangeBlockLook::ShowBeam(*this, range);
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Block_Break");
    BlockData::KeepEvent(id);
    if (useEffect) showParticle("1300", 2);
}
