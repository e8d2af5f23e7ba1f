/*
 * Judges failure by the lowest point of the polygon collider instead of the row number. init()
 * measures the outline, and each turn callback renews minYPosition from the current position.
 */
#include "stage/blocks/TetraBController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PolygonCollider2D.h"
#include "stage/field/Map.h"

namespace {
/// One line of the normal grid, the step the failure test looks ahead.
constexpr float kLine = Map::Defult::Size;
}  // namespace

void TetraBController::init() {
    BlockController::init();
    pCollider = GetComponent<engine::PolygonCollider2D>();
    if (engine::PolygonCollider2D* c = pCollider.get())
        for (int i = 0; i < c->pathCount(); ++i)
            for (const auto& p : c->GetPath(i)) yPositionDistance = std::min(yPositionDistance, p.y);
    renewMinY();
}

void TetraBController::renewMinY() {
    float offset = pCollider ? pCollider->offset().y : 0.f;
    minYPosition = transform()->position().y + yPositionDistance + offset;
}

void TetraBController::OnTurnChanged(int turn, bool isUndo, int downLine) {
    renewMinY();
    BlockController::OnTurnChanged(turn, isUndo, downLine);
}

bool TetraBController::failsMovingDown() const {
    float offset = pCollider ? pCollider->offset().y : 0.f;
    // Looks one line ahead. With kLine 1 and MinPoint.y 0, a lowest point at 1.4 would land at 0.4
    // and fails, while 1.6 would land at 0.6 and passes.
    return transform()->position().y - kLine + yPositionDistance + offset <= Map::MinPoint.y + kLine * 0.5f;
}
