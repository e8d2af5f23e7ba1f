#include "stage/items/Laser.h"

#include "engine/core/GameObject.h"
#include "stage/blocks/BlockController.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/field/BlockData.h"
#include "stage/field/Map.h"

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
