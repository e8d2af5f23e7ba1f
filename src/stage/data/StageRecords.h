#pragma once
// Small records read from the stage tables.

#include <vector>

#include "engine/core/Math.h"

/// One line-hit-point table: factor and addend per row, index 0 is row 0.
struct LineHp {
    std::vector<float> add_pList;
    std::vector<int> add_fList;
};

/// One row of the map summary table.
struct Had {
    int ball = 0;
    int lineHp = 0;
};

/// One row of the compliment table: a turn breaking `number` blocks earns `score`.
struct Compliment {
    int number = 0;
    int score = 0;
};

/// One row of the reward steps: from stage x on, every y-th stage pays z.
struct RewardStep {
    int x = 0;
    int y = 0;
    int z = 0;
};

/// Tutorial pointer position for one turn.
struct StagePointer {
    int turn = 0;
    engine::Vector2 position;
};

struct StagePointerTable {
    std::vector<StagePointer> list;
};
