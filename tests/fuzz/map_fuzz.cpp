// Map texts: the parser, then what the stage builds from a parsed map (hit points, placements in
// the normal and the fine grid, the target score).

#include "fuzz/FuzzTarget.h"
#include "stage/GameStatus.h"
#include "stage/data/DataManager.h"
#include "stage/data/StageData.h"
#include "stage/field/StageBuilder.h"

BV_FUZZ_TARGET(map) {
    fuzz::QuietLog();
    Stage stage;
    if (!DataManager::ParseMap(std::string(input), stage, "fuzz")) return;
    FUZZ_CHECK(stage.columns() >= 1 && stage.rows() >= 1 && stage.ball >= 1);
    FUZZ_CHECK(static_cast<size_t>(stage.columns()) <= DataManager::kMaxMapColumns);
    FUZZ_CHECK(static_cast<size_t>(stage.rows()) <= DataManager::kMaxMapRows);
    const LineHp lines{{1.5f, 0.5f, 2.f}, {3, -4, 1000000}};
    for (ContentsType type : {ContentsType::Normal, ContentsType::Bonus}) {
        Stage copy = stage;
        StageBuilder::Inputs in;
        in.repeatBonus = 2147483647;  // the largest a repeat table can give
        in.tryCount = 1;
        in.lineTable = &lines;
        in.kindFactor = [](int, int id) { return id % 2 ? 1e30f : 0.5f; };
        for (const BlockPlacement& p : StageBuilder::Plan(copy, type, in)) FUZZ_CHECK(p.hp >= 1);
    }
    FUZZ_CHECK(StageData::GetTargetScore(stage) >= 0);
}
