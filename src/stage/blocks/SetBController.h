#pragma once
// Rotating two-by-two block (SET_01..04): only one quarter, given by `order`, takes damage;
// the others deflect balls. The damaged quarter turns one step clockwise for every line the
// block moves (and once on a turn it stays). `order` is the state undo saves through
// individualValue().
//   order 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.

#include <map>

#include "stage/blocks/BigBController.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

class SetBController : public BigBController {
  public:
    int order = 0;
    /// The idle picture, turned to show the damaged quarter.
    engine::Weak<engine::Transform> spriteTr;
    /// Parent of the rotation effects.
    engine::Weak<engine::Transform> rotationTransform;
    engine::Weak<engine::Animator> mHitAnim;
    /// Rotation effects by order, made on first use.
    std::map<int, engine::Weak<engine::GameObject>> particleList;
    bool isShowEffect = false;

    /// Idle picture rotation (degrees about z) for each order.
    static float IdleRotation(int order);
    /// Whether a contact at `point` lies in the damaged quarter.
    bool inDamagedQuarter(engine::Vector2 point) const;

    int individualValue() const override { return order; }
    void setIndividualValue(int value) override;
    void onRenderer() override;
    void offRenderer() override;
    void showAttakedEffect(bool isRay) override;
    void setup() override;
    engine::Routine changePosition(int turn, bool isUndo, int dValue) override;
    void OnDead(bool useEffect) override;
    bool OnAttackedBall(engine::Vector2 point, int damage) override;
    bool OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType) override;

  private:
    void showRotationEffect(int idx, int max);
    void stopRotationEffect();
    void setIdle(bool on);
    void applyIdleRotation();
    engine::Vector2 quarterCentre() const;
};
