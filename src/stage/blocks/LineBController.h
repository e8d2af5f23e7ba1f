#pragma once
// Opening block (OPEN_01..09): locked while it stands above line n (n = id - 1110), open from
// the moment it reaches line n, and closed again if it is ever above it. While locked it shows
// its closed picture and the countdown mark for the lines still to go.

#include <vector>

#include "stage/blocks/LockBController.h"

class LineBController : public LockBController {
  public:
    /// Countdown marks under one parent; mark i is shown when i + 1 lines are left.
    std::vector<engine::Weak<engine::GameObject>> idleLockParticle;

    /// The line on which the block opens.
    int openLine() const { return static_cast<int>(id) - 1110; }
    /// The countdown mark shown for the current row (clamped to the marks there are).
    int countdownIndex() const;

    void onRenderer() override;
    void offRenderer() override;
    void setup() override;
    void OnDead(bool useEffect) override;
    bool OnAttackedBall(engine::Vector2 point, int damage) override;
    bool OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType) override;
    void OnTurnChanged(int turn, bool isUndo, int downLine) override;
    void ChangeLockSprite() override;

  private:
    engine::GameObject* countdownParent() const;
};
