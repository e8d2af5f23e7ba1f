#pragma once
// A customer-service reward waiting on the game server for this player (a compensation, a coupon).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "profile/RewardPackage.h"

class CSReward {
  public:
    CSReward() = default;
    /// Reads one object of the server's reward list: "reward_code", "reward_memo" and the
    /// "reward_data" array of {"reward_code", "reward_amount"}. Each element's type is the first of
    /// Ruby, Item_Ball, Item_Sweep, Item_Rocket, Item_Undo, Ball whose name its code contains
    /// (ignoring case); an element naming none ends the list there.
    explicit CSReward(const nlohmann::json& data);

    /// The reward handed to a claimer: its code and packages (not the operator's note).
    CSReward Copy() const;

    std::string code;
    std::string memo;
    std::vector<RewardPackage> packages;
};
