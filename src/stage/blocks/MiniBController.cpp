/*
 * Reports failure when one step down would reach GameScene::DEAD_LINE or pass it.
 */
#include "stage/blocks/MiniBController.h"

#include "stage/GameScene.h"

bool MiniBController::failsMovingDown() const {
    return GameScene::DEAD_LINE >= position().y - 1;
}
