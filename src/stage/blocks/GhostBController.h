#pragma once
// Ghost block (EVEN, ODD): on its off lines it is a ghost that balls and the aim guide pass
// through (a trigger on layer "Trigger_Block"); on its on lines a solid block. The state
// toggles with every line moved; on the lowest row it is always solid. EVEN starts solid on
// the lowest row, ODD starts solid only there.

#include "stage/blocks/LockBController.h"

class GhostBController : public LockBController {
  public:
    engine::Weak<engine::GameObject> unlockParticle;
    engine::Weak<engine::GameObject> lockParticle;

    void setIsLock(bool value) override;
    void onBlock() override;
    void onRenderer() override;
    void offRenderer() override;
    void showAttakedEffect(bool isRay) override;
    void OnDead(bool useEffect) override;
    void ChangeLockSprite() override;

  private:
    void switchParticles();
    /// Trigger on "Trigger_Block" while locked, solid on "Block" while open.
    void switchLayer();
};
