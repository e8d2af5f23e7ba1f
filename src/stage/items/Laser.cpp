/*
 * Sweeps one row of the field from its left edge and strikes the blocks it meets. Use turns the
 * row into a world height, casts along it, gathers the blocks among the hits and only then strikes
 * them one by one. The result tells the caller whether at least one block took the hit.
 */
#include "stage/items/Laser.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "stage/balls/BallData.h"
#include "stage/blocks/BlockController.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/field/BlockData.h"
#include "stage/field/Map.h"

bool Laser::Use(ContentsType type, int line, bool isUnusedShowing) {
    const float y = BlockData::GetPosition(0, line, 1).y;
    const engine::Vector2 start{Map::MinPoint.x, y};
    const int mask = engine::LayerMask::GetMask({"Block", "Trigger_Block"});
    // Blocks moved by this frame's undo or turn stand where their objects are.
    engine::Physics2D::SyncTransforms();
    std::vector<engine::RaycastHit2D> hits =
        type == ContentsType::Line
            ? engine::Physics2D::BoxCastAll(start, {0.39f, 0.39f}, 0.f, {1.f, 0.f}, kLength, mask)
            : engine::Physics2D::RaycastAll(start, {1.f, 0.f}, kLength, mask);

    // Collect first: a block that dies may take others with it.
    std::vector<std::pair<engine::Weak<BlockController>, engine::Vector2>> targets;
    for (const engine::RaycastHit2D& hit : hits) {
        BlockController* b =
            hit.collider ? hit.collider->gameObject()->GetComponent<BlockController>() : nullptr;
        // Hits without a BlockController, or whose isBlock is false, are passed over. The weak
        // reference lets the next loop notice a block that has gone since.
        if (b && b->isBlock) targets.emplace_back(b, hit.point);
    }
    bool any = false;
    // A block that an earlier strike removed or switched off is skipped here. The |= does not
    // short-circuit, so the remaining blocks are still struck after the first success.
    for (auto& [w, point] : targets)
        if (BlockController* b = w.get(); b && b->gameObject()->activeInHierarchy())
            any |= b->OnAttackedRay(true, point, 0, RangeType::NONE);

    if (any || isUnusedShowing)
        GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK,
                                          BallData::GetPosition(BallData::CurrentPackage().pixel).x, y,
                                          "1300", 11);
    return any;
}
