/*
 * Fires a ray along one line of the field: it gathers the active blocks whose rows overlap the
 * line, shows the particle across the field, then hits each block and reports whether there were
 * any.
 */
#include "stage/Laser.h"

#include "engine/core/GameObject.h"
#include "stage/BlockController.h"
#include "stage/BlockData.h"
#include "stage/GameParticleManager.h"
#include "stage/Map.h"

bool Laser::Use(ContentsType type, int line, bool isUnusedShowing) {
    int row = type == ContentsType::Bonus ? line * 2 : line;
    std::vector<BlockController*> hit;
    for (auto& w : BlockData::Pool()) {
        BlockController* b = w.get();
        if (!b || !b->isBlock || !b->isActive || !b->gameObject()->activeInHierarchy()) continue;
        Point p = b->position();
        int top = p.y, bottom = p.y - b->size + 1;
        bool onRow =
            type == ContentsType::Bonus ? (bottom <= row + 1 && top >= row) : (bottom <= row && top >= row);
        if (onRow) hit.push_back(b);
    }
    if (!hit.empty() || isUnusedShowing) {
        engine::Vector2 c = BlockData::GetPosition(0, line);
        GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK,
                                          (Map::MinPoint.x + Map::MaxPoint.x) * 0.5f, c.y, "1300", 11);
    }
    for (BlockController* b : hit) b->OnAttackedRay(true, b->transform()->position(), 0, RangeType::WIDTH);
    return !hit.empty();
}
