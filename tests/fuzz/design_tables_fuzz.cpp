// The design data assets (stage values, balance, compliments, reward icons): JSON text as an
// asset file holds it, read into each table. Every table keeps its values in range.

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "fuzz/FuzzTarget.h"
#include "stage/data/DesignTables.h"
#include "stage/data/RewardIconTable.h"

BV_FUZZ_TARGET(design_tables) {
    fuzz::QuietLog();
    nlohmann::json j;
    if (!engine::JsonText::Parse(input, j)) return;
    (void)j.dump();  // nesting is bounded, so writing it out again is too
    StageValueTable v = StageValueTable::FromJson(j);
    FUZZ_CHECK(v.shootDirection >= 1 && v.shootDirection <= 180 && v.basicSpeed >= 1 && v.upperSpeed >= 1 &&
               v.healValue >= 0);
    for (float f : v.powerValues) FUZZ_CHECK(f > 0.f);
    DesignBalanceTable b = DesignBalanceTable::FromJson(j);
    FUZZ_CHECK(b.AD_Percentage >= 0 && b.AD_Percentage <= 100 && b.ReplaceBallRuby >= 0 &&
               b.RepeatValue >= 0);
    for (size_t i = 0; i < b.RewardSteps.size(); ++i) {
        FUZZ_CHECK(b.RewardSteps[i].x >= 1 && b.RewardSteps[i].y >= 0 && b.RewardSteps[i].z >= 0);
        FUZZ_CHECK(i == 0 || b.RewardSteps[i].x > b.RewardSteps[i - 1].x);
    }
    for (const Compliment& c : ComplimentTable::FromJson(j).array) FUZZ_CHECK(c.number >= 0 && c.score >= 0);
    RewardIconTable::FromJson(j);
}
