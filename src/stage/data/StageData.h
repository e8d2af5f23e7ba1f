#pragma once
// Static access to the design tables of stage play and the stage-number rules: which map a
// stage plays, its stage type, its target score, continue costs and reward steps. The three
// tables load from their data assets on first use and stay for the run.

#include <vector>

#include "stage/GameStatus.h"
#include "stage/data/DesignTables.h"
#include "stage/data/Stage.h"

class StageData {
  public:
    static constexpr float Frame = 0.016666668f;
    static constexpr int stContinueCosts[10] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

    static constexpr const char* kStageValueAddress = "ScriptableDatas/StageValueTable.asset";
    static constexpr const char* kDesignBalanceAddress = "ScriptableDatas/DesignBalanceTable.asset";
    static constexpr const char* kComplimentAddress = "ScriptableDatas/ComplimentTable.asset";

    static int Direction() { return values().shootDirection; }
    static int BallSpeed() { return values().basicSpeed; }
    static int HealValue() { return values().healValue; }

    static bool IsDrawScore() { return balance().IsDrawScore; }
    static int InterADStageNumber() { return balance().AD_StageNumber; }
    static int InterADPercentage() { return balance().AD_Percentage; }
    static const std::vector<int>& ReviewStageNumbers() { return balance().ReviewStageNumbers; }
    static int ReplaceBallRuby() { return balance().ReplaceBallRuby; }
    static int RepeatStartMapFileNumber() { return balance().RepeatStartMapFileNumber; }
    static int RepeatEndMapFileNumber() { return balance().RepeatEndMapFileNumber; }
    /// min(repeatCount x RepeatValue, RepeatMaxValue)
    static int GetRepeatValue(int repeatCount);
    static const ComplimentTable& Compliments();

    /// Rows of the current contents type: 22 for Bonus, otherwise 11.
    static int MinHeight();
    static int GetContinueCost(int count);

    /// Target score of a Normal stage from its (rewritten) cells.
    static int GetTargetScore(const Stage& stage);
    static int GetStep(int stage);
    static int GetTargetStep(int stage);
    static int GetStepReward(int stage);

    /// The map a stage plays; stages past the repeat end cycle through the repeat range and
    /// get extra base hit points (`repeatBonus`).
    static int GetMapNumber(int stage, int* repeatBonus = nullptr);
    /// From the first letter of the map key's last "_" part; E_None without a map.
    static StageType GetStageType(int stage);

    static const StageValueTable& values();
    static const DesignBalanceTable& balance();
    /// Forgets the loaded tables (tests, after the asset roots change).
    static void Reset();
};
