/*
 * Parses the reward icon JSON into a list that keeps file order, which Find then scans from the
 * front, so a lookup can still return null for a type whose entry was malformed.
 */
#include "stage/data/RewardIconTable.h"

#include "engine/core/Log.h"

RewardIconTable RewardIconTable::FromJson(const nlohmann::json& j) {
    RewardIconTable table;
    // A root that is not an object becomes end() here, so it shares the error path of a missing
    // "list" and gives an empty table.
    auto list = j.is_object() ? j.find("list") : j.end();
    if (list == j.end() || !list->is_array()) {
        engine::Log::Error("RewardIconTable - no list of icons");
        return table;
    }
    for (const auto& e : *list) {
        auto sprite = e.is_object() ? e.find("sprite") : e.end();
        auto type = e.is_object() ? e.find("type") : e.end();
        if (sprite == e.end() || !sprite->is_string() || type == e.end() || !type->is_number_integer()) {
            engine::Log::Error("RewardIconTable - malformed icon entry left out: {0}", e.dump());
            continue;
        }
        table.list.push_back({sprite->get<std::string>(), type->get<int>()});
    }
    return table;
}

const RewardIcon* RewardIconTable::Find(int type) const {
    for (const RewardIcon& icon : list)
        if (icon.type == type) return &icon;
    return nullptr;
}
