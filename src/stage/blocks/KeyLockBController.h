#pragma once
// Lock block (SET_LOCK_01..05): locked until the key of its number dies; locked again when undo
// revives the key. A locked lock shows its overlay over its hit-point picture and only sparks
// when hit (rays that kill at once still kill it).

#include "stage/blocks/LockBController.h"

class KeyLockBController : public LockBController {
  public:
    void setIsLock(bool value) override;
    void onRenderer() override;
    void offRenderer() override;
    void showAttakedEffect(bool isRay) override;
    void changeSprite() override;
    void setup() override;
    bool OnAttackedBall(engine::Vector2 point, int damage) override;
    bool OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType) override;
    void ChangeLockSprite() override;
};
