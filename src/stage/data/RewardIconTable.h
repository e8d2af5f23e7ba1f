#pragma once
// The reward icon table ("ScriptableDatas/RewardIconTable.asset"): {"list": [{"sprite":
// <sprite address>, "type": <reward type>}, ...]}. The icon of a type is its first entry's.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
struct Sprite;
}

struct RewardIcon {
    std::string sprite;  // sprite address
    int type = -1;       // reward type
};

struct RewardIconTable {
    std::vector<RewardIcon> list;

    /// Malformed entries are logged and left out.
    static RewardIconTable FromJson(const nlohmann::json& j);
    /// The first entry of `type`, or null.
    const RewardIcon* Find(int type) const;
};
