/*
 * Poisons the blocks in range first, then lets the base class finish the death.
 */
#include "stage/blocks/PoisonBController.h"

#include "stage/field/BlockData.h"

void PoisonBController::OnDead(bool useEffect) {
    for (auto& [key, b] : BlockData::GetTargets(this, range, false))
        b->addBuff(BuffType::POISON, kPoisonTurns);
    BlockController::OnDead(useEffect);
}
