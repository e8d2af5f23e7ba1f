#pragma once
// Tetromino block (TETRA_01..19): one block of four cells with a polygon outline (split into
// convex pieces by the collider). Its anchor is the top-left cell of its box; the stage is lost
// when its lowest point would come down onto the bottom row.

#include "engine/core/Weak.h"
#include "stage/blocks/BlockController.h"

namespace engine {
class PolygonCollider2D;
}

class TetraBController : public BlockController {
  public:
    engine::Weak<engine::PolygonCollider2D> pCollider;
    /// The lowest local y of the outline (starts above any outline).
    float yPositionDistance = 2147483648.f;
    /// World y of the outline's lowest point.
    float minYPosition = 0.f;
    /// The shape's box in cells: width and height.
    int tSizeX = 1;
    int tSizeY = 1;

    int minHeight() const override { return position().y - tSizeY + 1; }
    void init() override;
    void OnTurnChanged(int turn, bool isUndo, int downLine) override;

  protected:
    bool failsMovingDown() const override;

  private:
    void renewMinY();
};
