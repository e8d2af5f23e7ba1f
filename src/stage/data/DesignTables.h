#pragma once
// The three design data assets of stage play, read from their JSON data files. A missing or
// malformed field keeps the table's default, and so does a value outside the field's meaningful
// range (a speed of 0 or less, an aiming cone beyond 180 degrees, a percentage beyond 100, a
// negative price, heal or repeat value), each with a log line naming the field. Malformed or
// out-of-order reward-step rows and negative compliment rows are skipped.

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "stage/data/StageRecords.h"

/// "ScriptableDatas/StageValueTable.asset": global play values.
struct StageValueTable {
    int shootDirection = 166;  // aiming cone, degrees
    int upperSpeed = 360;
    int basicSpeed = 240;  // ball speed setting
    std::vector<float> powerValues{2.f, 3.f};
    int healValue = 10;

    static StageValueTable FromJson(const nlohmann::json& j);
};

/// "ScriptableDatas/DesignBalanceTable.asset": balance values of the flow and the economy.
struct DesignBalanceTable {
    bool IsDrawScore = true;
    int AD_StageNumber = 27;
    int AD_Percentage = 0;
    std::vector<int> ReviewStageNumbers{0, 0};
    std::vector<RewardStep> RewardSteps;
    int ReplaceBallRuby = 200;
    int RepeatStartMapFileNumber = 0;
    int RepeatEndMapFileNumber = 0;
    int RepeatValue = 0;
    int RepeatMaxValue = 0;

    static DesignBalanceTable FromJson(const nlohmann::json& j);
};

/// "ScriptableDatas/ComplimentTable.asset": break counts of one turn and their bonus.
struct ComplimentTable {
    std::vector<Compliment> array;

    static ComplimentTable FromJson(const nlohmann::json& j);
};
