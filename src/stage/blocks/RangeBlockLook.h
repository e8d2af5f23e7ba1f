#pragma once
// What breakers and healers share: the hit pulse, the idle mark that shows their range, and the
// beam along that range.

#include "engine/core/Weak.h"
#include "stage/field/BlockTypes.h"

class BlockController;
namespace engine {
class Animator;
class GameObject;
}  // namespace engine

struct RangeBlockLook {
    /// The animator state of the hit pulse.
    static constexpr const char* kHitState = "Hit";

    engine::Weak<engine::Animator> hitAnim;
    /// The idle mark (shown and hidden with the picture).
    engine::Weak<engine::GameObject> particle;

    /// Restarts the hit pulse when it is not playing or is at least `through` of the way on.
    void restartHit(float through) const;
    void showIdle(bool on) const;
    /// The beam of `range` at the block: width, height, both for cross, the ring for around.
    static void ShowBeam(BlockController& block, RangeType range);
};
