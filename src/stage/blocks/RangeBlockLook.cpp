/*
 * Plays the pulse, idle mark and beam for blocks that act along a range, skipping an animator or
 * mark that is absent.
 */
#include "stage/blocks/RangeBlockLook.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "stage/blocks/BlockController.h"

void RangeBlockLook::restartHit(float through) const {
    engine::Animator* a = hitAnim.get();
    if (!a) return;
    bool playing = a->IsInState(kHitState) && a->normalizedTime() < 1.f;
    // With through at 0.5, a hit at 0.3 of a running pulse is ignored and one at 0.6 restarts it,
    // so rapid hits cannot hold the pulse at its start.
    if (!playing || a->normalizedTime() >= through) a->Play(kHitState);
}

void RangeBlockLook::showIdle(bool on) const {
    if (engine::GameObject* g = particle.get()) g->SetActive(on);
}

void RangeBlockLook::ShowBeam(BlockController& block, RangeType range) {
    switch (range) {
        case RangeType::WIDTH:
            block.showParticle("1300", 11);
            break;
        case RangeType::HEIGHT:
            block.showParticle("1301", 11);
            break;
        case RangeType::CROSS:
            block.showParticle("1300", 11);
            block.showParticle("1301", 11);
            break;
        case RangeType::AROUND:
            block.showParticle("1303", 11);
            break;
        default:
            break;
    }
}
