// The design tables keep their defaults for values that cannot be meant, field by field.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "stage/data/DesignTables.h"

using nlohmann::json;

TEST(DesignTables, ValuesOutOfRangeKeepTheDefaultAndNameTheField) {
    // One capture serves the whole test and its counts add up, so the check for exactly one
    // message per field must come before basicSpeed is parsed a second time.
    engine::LogCapture cap;
    // In powerValues only the second number is bad, yet the whole list falls back to its default;
    // it is not repaired entry by entry.
    StageValueTable v = StageValueTable::FromJson(json::parse(R"({
        "shootDirection": 400, "upperSpeed": -360, "basicSpeed": 0, "powerValues": [2.0, -3.0],
        "healValue": 25})"));
    const StageValueTable defaults;
    EXPECT_EQ(v.shootDirection, defaults.shootDirection);
    EXPECT_EQ(v.upperSpeed, defaults.upperSpeed);
    EXPECT_EQ(v.basicSpeed, defaults.basicSpeed);
    EXPECT_EQ(v.powerValues, defaults.powerValues);
    EXPECT_EQ(v.healValue, 25) << "the good field of the same file is kept";
    for (const char* field : {"shootDirection", "upperSpeed", "basicSpeed", "powerValues"})
        EXPECT_EQ(cap.Count(field), 1) << field;

    // A number beyond the int range, or a fraction, is the wrong type rather than a cast.
    v = StageValueTable::FromJson(json::parse(R"({"basicSpeed": 1e300, "healValue": 2.5})"));
    EXPECT_EQ(v.basicSpeed, defaults.basicSpeed);
    EXPECT_EQ(v.healValue, defaults.healValue);

    // The rows of RewardSteps are judged one by one, unlike powerValues. [1, 5, 10] and [51, 10,
    // 30] stay, and [31, 5, 20] is dropped because it starts below the 51 before it.
    DesignBalanceTable b = DesignBalanceTable::FromJson(json::parse(R"({
        "AD_Percentage": 130, "ReplaceBallRuby": -200, "RepeatValue": -1, "AD_StageNumber": 5,
        "RewardSteps": [[1, 5, 10], [0, 5, 20], [21, -5, 20], [21, 5, -20], [51, 10, 30], [31, 5, 20]]})"));
    const DesignBalanceTable balanceDefaults;
    EXPECT_EQ(b.AD_Percentage, balanceDefaults.AD_Percentage);
    EXPECT_EQ(b.ReplaceBallRuby, balanceDefaults.ReplaceBallRuby);
    EXPECT_EQ(b.RepeatValue, balanceDefaults.RepeatValue);
    EXPECT_EQ(b.AD_StageNumber, 5);
    ASSERT_EQ(b.RewardSteps.size(), 2u) << "rows before stage 1, with negative steps or pay, or out of order";
    EXPECT_EQ(b.RewardSteps[1].x, 51);
    // Six rows less the two kept makes four messages, one for each dropped row.
    EXPECT_EQ(cap.Count("RewardSteps row"), 4);

    // A negative number or a negative score drops just that entry, so only the one with number 5
    // is left.
    ComplimentTable c = ComplimentTable::FromJson(json::parse(
        R"({"array": [{"number": 5, "score": 50}, {"number": -1, "score": 10}, {"number": 9, "score": -3}]})"));
    ASSERT_EQ(c.array.size(), 1u);
    EXPECT_EQ(c.array[0].score, 50);
}
