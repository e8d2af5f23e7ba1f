#pragma once
// Turns a parsed map into the list of blocks to create: applies the id rule (ids above 2000 are
// kind id - 1000 with doubled hit points; rubies turn plain after the first try), computes each
// cell's hit points, and lays Bonus maps out on the fine grid as quarter blocks. Pure rules,
// kept apart from the scene so they can be checked on their own.

#include <functional>
#include <vector>

#include "stage/GameStatus.h"
#include "stage/data/Stage.h"
#include "stage/data/StageRecords.h"

struct BlockPlacement {
    int x = 0;  // grid column
    int y = 0;  // grid row
    int id = 0;
    int hp = 0;
};

class StageBuilder {
  public:
    struct Inputs {
        int repeatBonus = 0;  // extra base hit points of repeated maps
        int tryCount = 0;     // attempts already made at the player's current stage
        const LineHp* lineTable = nullptr;
        std::function<float(int idHp, int id)> kindFactor;  // null: 1
    };

    /// Most hit points a block gets, whatever a map's numbers multiply to.
    static constexpr float kMaxHp = 1e9f;

    /// Hit points of the cell at (column, row) holding (rewritten) `id`; `doubled` for map ids
    /// above 2000. Fills a zero cell hp with the stage's baseHp. Always 1 to kMaxHp.
    static int CellHp(Stage& stage, int column, int row, int id, bool doubled, const Inputs& in);

    /// Rewrites the stage's cells by the id rule and lists the blocks to create, rows from the
    /// bottom, columns from the left (quarters in the order right-top, right-bottom, left-top,
    /// left-bottom for Bonus mini cells).
    static std::vector<BlockPlacement> Plan(Stage& stage, ContentsType type, const Inputs& in);
};
