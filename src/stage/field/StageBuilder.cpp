/*
 * Walks the stage's cells once, settles each cell's final kind id, computes its hit points and
 * emits the placements. The stage is changed on the way: ids are rewritten and zero hit points
 * filled in. Planning therefore expects a freshly parsed stage, since a cell of 2100 becomes 1100
 * and a second run would no longer see that it was doubled.
 */
#include "stage/field/StageBuilder.h"

#include <cmath>

#include "app/GameMath.h"
#include "engine/core/Log.h"
#include "stage/field/BlockKind.h"

namespace {
// Quarters filled by each mini id, in placement order: right-top, right-bottom, left-top, left-bottom.
struct Quarters {
    bool rt, rb, lt, lb;
};
// An id that is not a mini kind fills no quarter and would vanish from the plan, so the caller
// tests IsMiniKind first.
Quarters quartersOf(int id) {
    switch (id) {
        case MINI_FULL:
            return {true, true, true, true};
        case MINI_E_BL:
            return {true, true, true, false};
        case MINI_E_BR:
            return {true, false, true, true};
        case MINI_E_TR:
            return {false, true, true, true};
        case MINI_E_TL:
            return {true, true, false, true};
        case MINI_T:
            return {true, false, true, false};
        case MINI_B:
            return {false, true, false, true};
        case MINI_L:
            return {false, false, true, true};
        case MINI_R:
            return {true, true, false, false};
        case MINI_BL:
            return {false, false, false, true};
        case MINI_BR:
            return {false, true, false, false};
        case MINI_TR:
            return {true, false, false, false};
        case MINI_TL:
            return {false, false, true, false};
        default:
            return {false, false, false, false};
    }
}
}  // namespace

// The order of the steps matters, as sums and factors alternate. With 10 hit points, repeatBonus 5
// and add_p 2, x is 30; a table row adding 3 with factor 1.5 makes 49.5; add 4 makes 53.5;
// doubling gives 107.
int StageBuilder::CellHp(Stage& stage, int column, int row, int id, bool doubled, const Inputs& in) {
    Data* cell = stage.cell(column, row);
    int h = cell ? cell->hp : 0;
    if (h == 0) {
        h = stage.baseHp;
        if (cell) cell->hp = h;
    }
    // In float from the start: a map's values are any 32-bit numbers, and their int sum may overflow.
    float x = stage.add_p * (static_cast<float>(h) + static_cast<float>(in.repeatBonus));
    if (stage.lineHp != 0 && in.lineTable) {
        const auto& f = in.lineTable->add_pList;
        const auto& a = in.lineTable->add_fList;
        // The row must exist in both lists, as they may differ in length.
        if (row >= 0 && row < static_cast<int>(f.size()) && row < static_cast<int>(a.size())) {
            x = (x + static_cast<float>(a[static_cast<size_t>(row)])) * f[static_cast<size_t>(row)];
        } else {
            engine::Log::Error("StageBuilder - line-hit-point table {0} has no row {1}; row left unscaled",
                               stage.lineHp, row);
        }
    }
    x = x + static_cast<float>(stage.add);
    if (stage.idHp != 0 && in.kindFactor) x = x * in.kindFactor(stage.idHp, id);
    if (doubled) x = x * 2.f;
    // Rounding converts to int, which is undefined beyond its range: bound absurd values first.
    if (std::isnan(x) || x < 1.f) return 1;
    // The cap of 1e9 still fits a 32-bit int, so this cast is well defined.
    if (x > kMaxHp) return static_cast<int>(kMaxHp);
    int hp = GameMath::RoundHalfUp(x);
    return hp < 1 ? 1 : hp;
}

std::vector<BlockPlacement> StageBuilder::Plan(Stage& stage, ContentsType type, const Inputs& in) {
    std::vector<BlockPlacement> out;
    // Other contents types get an empty plan and their stage stays untouched.
    if (type != ContentsType::Normal && type != ContentsType::Bonus) return out;
    for (int r = 0; r < stage.rows(); ++r) {
        for (int c = 0; c < stage.columns(); ++c) {
            Data* cell = stage.cell(c, r);
            int mapId = cell->id;
            if (mapId == 0) continue;
            bool doubled = mapId > 2000;
            int id = doubled ? mapId - 1000 : mapId;
            // Tested after the id rewrite, so a doubled ruby, 2600, also turns into 1100 and keeps
            // its doubling.
            if (in.tryCount != 0 && id == RUBY) id = DEFULT;  // the ruby is for the first try only
            cell->id = id;
            int hp = CellHp(stage, c, r, id, doubled, in);
            if (type == ContentsType::Normal) {
                out.push_back({c, r, id, hp});
                continue;
            }
            // Each map cell covers two by two fine cells. Every filled quarter becomes a block of
            // its own with the cell's full hit points, not a share. Cell (3, 2) has its right-top
            // quarter at (7, 5) and its left-bottom one at (6, 4).
            if (IsMiniKind(id)) {
                Quarters q = quartersOf(id);
                if (q.rt) out.push_back({2 * c + 1, 2 * r + 1, MINI_FULL, hp});
                if (q.rb) out.push_back({2 * c + 1, 2 * r, MINI_FULL, hp});
                if (q.lt) out.push_back({2 * c, 2 * r + 1, MINI_FULL, hp});
                if (q.lb) out.push_back({2 * c, 2 * r, MINI_FULL, hp});
            } else {
                // Other kinds stay one block, anchored at the left-top fine cell: (3, 2) becomes
                // (6, 5).
                out.push_back({2 * c, 2 * r + 1, id, hp});
            }
        }
    }
    return out;
}
