#pragma once
// Picture block (ART) of Line stages: a free-form picture outlined by an edge collider. It is
// always shown and in play, moves exactly one fine cell per turn whatever the field's line
// count, loses the stage when its lowest point reaches the bottom, and breaks with its particle
// where the last ball hit it.

#include <vector>

#include "engine/core/Weak.h"
#include "stage/blocks/BlockController.h"

namespace engine {
class EdgeCollider2D;
}

class DSpriteBController : public BlockController {
  public:
    /// One fine cell: the step of every move.
    static constexpr float kStep = 0.39f;

    /// World y of the outline's lowest point (named apart from the row-based minHeight()).
    float m_minHeight = 100.f;
    engine::Weak<engine::EdgeCollider2D> coll;
    engine::Vector2 lastCollPosition{};
    /// Mean of the outline's points.
    engine::Vector2 centerPoint{};
    /// The outline in world points.
    std::vector<engine::Vector2> points;

    engine::Vector2 centre() const override { return centerPoint; }
    /// Measures the outline in the world (points, lowest y, centre).
    void renewMinHeight();
    /// Puts a newly built picture at grid cell `p` and world point `world` (Line map building).
    void place(Point p, engine::Vector2 world);

    void setPosition(Point p) override;
    void offBlock(bool) override {}
    void init() override;
    void onRenderer() override;
    void offRenderer() override {}
    void setup() override;
    engine::Routine changePosition(int turn, bool isUndo, int dValue) override;
    void OnHpChanged(int value) override;
    void OnDead(bool useEffect) override;
    bool OnAttackedBall(engine::Vector2 point, int damage) override;
    bool OnAttackedRay(bool oneTurnKill, engine::Vector2 point, int damage, RangeType rType) override;

  private:
    bool hit(engine::Vector2 point, int damage, bool isRay);
};
