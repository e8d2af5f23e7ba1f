#pragma once
// Extra-ball pick-up (ADD_BALL_01, _02): a ball passing through collects it and the next volley
// counts `addNumber` more ball units. A pick-up that comes down to line 0 hops, drops and rolls
// to the launch point and collects itself (once, even if a ball took it in the same turn).

#include "stage/objects/FieldObject.h"

class BallOController : public FieldObject {
  public:
    /// Ball units it gives.
    int addNumber = 1;

    static constexpr float kGroundY = -0.185f;
    static constexpr float kHopMin = 0.25f;
    static constexpr float kHopMax = 0.75f;
    static constexpr float kHopTime = 0.05f;
    static constexpr float kDropTime = 0.075f;
    static constexpr float kRollTime = 0.05f;

    engine::Routine changePosition(int turn, bool isUndo, int dValue) override;
    void resurrection() override;
    void OnTurnChanged(int turn, bool isUndo, int downLine) override;

  protected:
    void OnDisable() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

  private:
    void give();
    engine::Routine collectItself(int turn);
    /// Moves to `to` over `seconds` of frame time; ease-in (t²) or ease-out (2t - t²).
    engine::Routine ease(engine::Vector2 to, float seconds, bool easeIn);
};
