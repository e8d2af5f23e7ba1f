#pragma once
// One pooled ball: a dynamic body with a circle collider. Physics moves it and resolves its
// bounces; the ball gets its launch push, keeps its speed constant, corrects its direction at
// every contact (no endless flat runs, no throws off the seam of two flush blocks), notices its
// return to the bottom and glides home to the launch point. Blocks take its `power` as damage.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

class BallData;
namespace engine {
class CircleCollider2D;
class Collision2D;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
struct Sprite;
}  // namespace engine

class BallController : public engine::Behaviour {
  public:
    enum class Status { IDLE = 0, LAUNCH = 1, CLEAN = 2, END = 3 };

    /// Mass of a ball body: with the launch force of basicSpeed (240) integrated over one 0.02 s
    /// step, the cruising speed is 240 x 0.02 / 0.36 = 13.3 units per second.
    static constexpr float kMass = 0.36f;
    static constexpr float cleanMinDistance = 0.3f;
    /// A ball in flight slower than this share of its cruising speed has lost it (a contact
    /// before the speed was measured, or anything else) and gets it back along its last direction.
    static constexpr float kSpeedCollapse = 0.9f;

    int repeatCountX = 0;
    int repeatCountY = 0;
    float speed = 0.f;
    float minYPoint = 0.f;
    int id = 1;
    bool m_isFirstColl = false;
    int m_launchFrame = 0;
    engine::Vector3 dir{};
    engine::Vector2 velocity{};

    Status status() const { return m_status; }
    void setStatus(Status value);
    int power() const { return m_power; }
    /// Recolours on change: the ball type's colour for this power, alpha 0.86.
    void setPower(int value);
    /// Applies the colour of the current ball type and power (a new pool, a new ball type).
    void refreshColor();

    void launchMovementStart(engine::Vector2 force);
    void cleanMovementStart(engine::Vector2 position);
    void reset();
    void activeRenderer(bool isActive);
    void changeGameScene(int stageStatus);
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    engine::Transform* spriteTransform() const;

    // Direction corrections (public for their tests).
    engine::Vector2 correctionX(engine::Vector2 point, engine::Vector2 v) const;
    engine::Vector2 correctionY(engine::Vector2 point, engine::Vector2 v) const;
    engine::Vector2 edgeChangeVector(const engine::Collision2D& contact, engine::Vector2 v) const;
    engine::Vector2 baseChangeVector(engine::Vector2 v) const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

  private:
    void changeStatus();
    void turnSprite();
    void takeBack();
    void keepCruisingSpeed(engine::Rigidbody2D& rb);
    engine::Routine cleanMovementRoutine(engine::Vector2 target);

    Status m_status = Status::IDLE;
    int m_power = 1;
    engine::Vector2 m_lastDirection{};  // last non-zero direction of travel in this flight
    engine::Weak<engine::Rigidbody2D> body;
    engine::Weak<engine::SpriteRenderer> renderer;
    engine::Weak<engine::CircleCollider2D> collider;
    engine::Weak<BallData> ballData;
    engine::Coroutine m_glide;
};
