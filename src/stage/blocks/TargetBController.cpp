/*
 * Adapts a block to the stage type and makes its death start BlockData::AllKill(). setup() takes
 * the type from the scene before the base setup runs; without a scene the Normal default stays.
 */
#include "stage/blocks/TargetBController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "stage/GameScene.h"
#include "stage/data/StageData.h"
#include "stage/effects/GameParticleManager.h"
#include "stage/field/BlockData.h"

void TargetBController::setup() {
    if (GameScene* scene = GameScene::Instance()) contentsType = scene->m_type;
    BlockController::setup();
}

bool TargetBController::failsMovingDown() const {
    // With size 1, a Normal stage already fails on row 1, while a Bonus stage fails only from row
    // 0 down.
    switch (contentsType) {
        case ContentsType::Normal:
            return size >= position().y;
        case ContentsType::Bonus:
            return position().y < size;
        default:
            return false;
    }
}

engine::Vector2 TargetBController::lineEndPoint(Point target) const {
    engine::Vector2 end =
        BlockData::GetPosition(target, contentsType == ContentsType::Bonus ? gridSize() : 1);
    end.x = transform()->position().x;  // the column stays where it is
    return end;
}

void TargetBController::OnDead(bool useEffect) {
    engine::Vector2 p = transform()->position();
    if (useEffect)
        GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, p.x, p.y,
                                          std::to_string(static_cast<int>(id)), 2);
    BlockData::KeepEvent(id);
    BlockData::AllKill(gameObject()->GetInstanceID(), p);
}
