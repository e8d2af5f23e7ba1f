#pragma once
// Turn snapshot for undo and for resuming a stage after the game was closed: where the volley
// started, every active block's state, and the launcher and score values of that turn.
//
// The stage keeps two: the start of the current turn and the start of the one before. A block
// record names its object; what a kind keeps beyond the common fields goes into `extra`, written
// and read by the kind's own BlockController::saveBackup / restoreBackup.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "stage/field/BlockTypes.h"

namespace engine {
class GameObject;
}

struct Backup {
    struct Block {
        engine::Weak<engine::GameObject> block;
        bool isLock = false;
        Point position;
        int hp = 0;
        int individualValue = 0;
        /// The block's buffs; empty when it has none.
        std::vector<Buff> buffArray;
        /// State of the block's own kind beyond the fields above, in the kind's own order.
        std::vector<int> extra;
    };

    engine::Vector2 lunchPosition{};
    std::vector<Block> blockList;
    int turn = 0;
    int addBallCount = 0;
    int multipBallCoint = 0;
    bool useBallItem = false;
    int score = 0;
};
