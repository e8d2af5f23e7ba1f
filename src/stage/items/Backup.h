#pragma once
// Turn snapshot for undo: where the volley started, every active block's state, and the
// launcher and score values of that turn.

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
        std::vector<Buff> buffArray;
    };

    engine::Vector2 lunchPosition{};
    std::vector<Block> blockList;
    int turn = 0;
    int addBallCount = 0;
    int multipBallCoint = 0;
    bool useBallItem = false;
    int score = 0;
};
