/*
 * Places, lowers and breaks the target block. Its size is doubled for placement in Bonus stages,
 * and changePosition runs as a coroutine that takes it down row by row, marking the stage failed
 * when it has no room left. OnDead spreads the destruction from the block's own position.
 */
#include "stage/TargetBController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "stage/BlockData.h"
#include "stage/GameParticleManager.h"
#include "stage/GameScene.h"
#include "stage/StageData.h"

int TargetBController::worldSize() const {
    GameScene* scene = GameScene::Instance();
    return scene && scene->m_type == ContentsType::Bonus ? size * 2 : size;
}

void TargetBController::setPosition(Point p) {
    m_position = p;
    // With a MinHeight of 12, row 10 switches the block on and row 11 switches it off.
    if (p.y < StageData::MinHeight() - 1) onBlock();
    else offBlock(false);
    engine::Vector2 w = BlockData::GetPosition(p.x, p.y, worldSize());
    transform()->SetPosition({w.x, w.y, 0.f});
    recentreRect();
}

void TargetBController::setup() {
    if (GameScene* scene = GameScene::Instance()) contentsType = scene->m_type;
    BlockController::setup();
}

engine::Routine TargetBController::changePosition(int turn, bool isUndo, int dValue) {
    setStatus(BlockStatus::CLEAN);
    // An undo restores the turn's state and picture without any movement, then leaves before the
    // stepping loop.
    if (isUndo) {
        OnTurnChanged(turn, true, 1);
        changeSprite();
        setStatus(BlockStatus::IDLE);
        OnFinishedTurn(true);
        co_return;
    }
    for (int line = 0; line < dValue; ++line) {
        // Tested before each step: a size 2 block fails a Normal stage from y 2 down, a Bonus
        // stage from y 1 down.
        bool fails = contentsType == ContentsType::Normal   ? size >= position().y
                     : contentsType == ContentsType::Bonus ? position().y < size
                                                            : false;
        if (fails && isBlock)
            if (GameScene* scene = GameScene::Instance()) scene->isFail = true;
        Point target{position().x, position().y - 1};
        engine::Vector2 end = BlockData::GetPosition(target, contentsType == ContentsType::Bonus ? size * 2 : 1);
        end.x = transform()->position().x;  // the column stays where it is
        co_await moveOneLine(target, end);
        co_await engine::WaitForSeconds(c10Time);
        OnTurnChanged(turn, false, 1);
    }
    // With no rows to move the loop never ran, so the turn is still reported once here.
    if (dValue == 0) OnTurnChanged(turn, false, 0);
    setStatus(BlockStatus::END);
    OnFinishedTurn(false);
}

void TargetBController::OnDead(bool useEffect) {
    engine::Vector2 p = transform()->position();
    if (useEffect)
        GameParticleManager::ShowParticle(GameParticleManager::Type::BLOCK, p.x, p.y,
                                          std::to_string(static_cast<int>(id)), 2);
    BlockData::KeepEvent(id);
    BlockData::AllKill(gameObject()->GetInstanceID(), p);
}
