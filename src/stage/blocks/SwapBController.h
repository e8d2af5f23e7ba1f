#pragma once
// Shutter block (ON_OFF, OFF_ON): a shutter that closes and opens with every line the field
// moves (and once on a turn it stays). Closed, balls bounce off it without damage and it
// rattles; open, it is a plain block. On the lowest row it is always open.

#include "stage/blocks/LockBController.h"

namespace engine {
class Animator;
}

class SwapBController : public LockBController {
  public:
    /// The animator state of the rattle.
    static constexpr const char* kHitState = "SutterHit";
    /// Waits of one frame the rattle runs before the animator is switched off.
    static constexpr int kHitWaits = 60;

    engine::Weak<engine::GameObject> unlockParticle;
    engine::Weak<engine::GameObject> lockParticle;
    engine::Weak<engine::Animator> anim;
    /// Length in seconds of the rattle clip.
    float animClip = 0.f;
    /// Share of the clip after which a new hit restarts the rattle.
    float hitAnimatorValue = 0.5f;
    /// Seconds the running rattle has played.
    float nhaTime = 0.f;

    void setIsLock(bool value) override;
    void onRenderer() override;
    void offRenderer() override;
    void showAttakedEffect(bool isRay) override;
    void OnDead(bool useEffect) override;
    bool OnAttackedBall(engine::Vector2 point, int damage) override;
    bool OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType) override;
    void OnTurnChanged(int turn, bool isUndo, int downLine) override;
    void ChangeLockSprite() override;

    bool isRattling() const { return m_rattleWaits > 0; }

  protected:
    /// Counts the rattle on per frame (a routine would be stopped by every move of the field).
    void Update() override;

  private:
    void rattle();
    void stopRattle();
    int m_rattleWaits = 0;
};
