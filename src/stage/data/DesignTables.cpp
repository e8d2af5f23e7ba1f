#include "stage/data/DesignTables.h"

#include "engine/core/Log.h"

namespace {
using nlohmann::json;

template <class T>
void read(const json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        out = it->get<T>();
    } catch (const json::exception&) {
        engine::Log::Error("DesignTables - field {0} has the wrong type; default kept", key);
    }
}
}  // namespace

StageValueTable StageValueTable::FromJson(const json& j) {
    StageValueTable t;
    if (!j.is_object()) return t;
    read(j, "shootDirection", t.shootDirection);
    read(j, "upperSpeed", t.upperSpeed);
    read(j, "basicSpeed", t.basicSpeed);
    read(j, "powerValues", t.powerValues);
    read(j, "healValue", t.healValue);
    return t;
}

DesignBalanceTable DesignBalanceTable::FromJson(const json& j) {
    DesignBalanceTable t;
    if (!j.is_object()) return t;
    read(j, "IsDrawScore", t.IsDrawScore);
    read(j, "AD_StageNumber", t.AD_StageNumber);
    read(j, "AD_Percentage", t.AD_Percentage);
    read(j, "ReviewStageNumbers", t.ReviewStageNumbers);
    read(j, "ReplaceBallRuby", t.ReplaceBallRuby);
    read(j, "RepeatStartMapFileNumber", t.RepeatStartMapFileNumber);
    read(j, "RepeatEndMapFileNumber", t.RepeatEndMapFileNumber);
    read(j, "RepeatValue", t.RepeatValue);
    read(j, "RepeatMaxValue", t.RepeatMaxValue);
    if (auto it = j.find("RewardSteps"); it != j.end() && it->is_array()) {
        for (const auto& row : *it) {
            if (row.is_array() && row.size() == 3 && row[0].is_number_integer() &&
                row[1].is_number_integer() && row[2].is_number_integer()) {
                t.RewardSteps.push_back({row[0].get<int>(), row[1].get<int>(), row[2].get<int>()});
            } else {
                engine::Log::Error("DesignTables - a RewardSteps row is malformed and was skipped");
            }
        }
    }
    return t;
}

ComplimentTable ComplimentTable::FromJson(const json& j) {
    ComplimentTable t;
    const json* arr = j.is_object() && j.contains("array") ? &j["array"] : nullptr;
    if (!arr || !arr->is_array()) return t;
    for (const auto& row : *arr) {
        auto number = row.is_object() ? row.find("number") : row.end();
        auto score = row.is_object() ? row.find("score") : row.end();
        if (!row.is_object() || number == row.end() || score == row.end() || !number->is_number_integer() ||
            !score->is_number_integer()) {
            engine::Log::Error("DesignTables - a compliment row is malformed and was skipped");
            continue;
        }
        t.array.push_back({number->get<int>(), score->get<int>()});
    }
    return t;
}
