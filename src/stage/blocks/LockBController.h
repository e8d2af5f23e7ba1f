#pragma once
// The lock family's base: a locked block takes no damage from balls (nor from rays, unless the
// ray kills at once). The members decide when the block locks and unlocks and what a hit on a
// locked block shows. While the field moves, the lock is renewed after every line moved, so a
// state that toggles per turn toggles once per line.

#include <memory>

#include "engine/core/Weak.h"
#include "stage/blocks/DefultBController.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine

class LockBController : public DefultBController {
  public:
    /// Overlay shown while locked (may be absent).
    engine::Weak<engine::GameObject> lockObject;
    /// Pictures for the two states; a kind without them shows its hit-point picture.
    std::shared_ptr<engine::Sprite> lockSprite;
    std::shared_ptr<engine::Sprite> unlockSprite;
    /// The lock state; its starting value comes from the template. Saved by undo through
    /// isLock() / setIsLock().
    bool m_isLock = false;

    bool isLock() const override { return m_isLock; }
    void setIsLock(bool value) override;
    void onBlock() override;
    void changeSprite() override;
    void setup() override;
    engine::Routine changePosition(int turn, bool isUndo, int dValue) override;
    void OnDead(bool useEffect) override;
    bool OnAttackedBall(engine::Vector2 point, int damage) override;
    bool OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType) override;
    void OnTurnChanged(int turn, bool isUndo, int downLine) override;
    /// Shows the state: overlay, picture and number.
    virtual void ChangeLockSprite();

  protected:
    /// Hits of the members whose locked face only sparks (hit effect 2): no damage while
    /// locked, unless a ray kills at once.
    bool sparkingBallHit(engine::Vector2 point, int damage);
    bool sparkingRayHit(bool oneTurnKill, engine::Vector2 point, int damage);
    /// Stores a new lock state and shows it (when active); no effects of the members.
    void storeLock(bool value);
    /// On the lowest row the block may occupy (one row lower fails the stage).
    bool onLowestRow() const { return position().y == size; }
    void setLockObject(bool on);
    void setSprite(const std::shared_ptr<engine::Sprite>& sprite);
};
