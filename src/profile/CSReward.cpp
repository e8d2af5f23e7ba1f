/*
 * Turns one JSON reward object into a code, a memo and a list of packages, tolerating absent
 * fields. The constructor reads each field through textOf, and finds each package's type by
 * searching the lowercased code for the names in kNames.
 */
#include "profile/CSReward.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "profile/Parse.h"
#include "profile/RewardType.h"

namespace {
// The order matters: "Item_Ball" must be found before "Ball", which it contains.
constexpr std::pair<const char*, RewardType> kNames[] = {
    {"Ruby", RewardType::Ruby},
    {"Item_Ball", RewardType::Item_Ball},
    {"Item_Sweep", RewardType::Item_Sweep},
    {"Item_Rocket", RewardType::Item_Rocket},
    {"Item_Undo", RewardType::Item_Undo},
    {"Ball", RewardType::Ball},
};

// Numbers come back as their JSON text, so an amount may be sent as 5 or "5"; an absent or null
// field gives an empty string.
std::string textOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

CSReward::CSReward(const nlohmann::json& data) {
    code = textOf(data, "reward_code");
    memo = textOf(data, "reward_memo");
    if (!data.is_object() || !data.contains("reward_data")) return;
    const nlohmann::json& list = data["reward_data"];
    if (!list.is_array()) {
        engine::Log::Error("CSReward - reward {0}: reward_data is not a list; no packages", code);
        return;
    }
    for (const nlohmann::json& element : list) {
        std::string name = lower(textOf(element, "reward_code"));
        // Points into the static kNames table, so it stays valid after the search loop.
        const RewardType* type = nullptr;
        for (const auto& [n, t] : kNames) {
            if (name.find(lower(n)) != std::string::npos) {
                type = &t;
                break;
            }
        }
        // Packages read so far are kept: codes "Ruby", "Coin", "Ball" give the Ruby package alone.
        if (!type) break;
        packages.push_back(
            {static_cast<int32_t>(*type), Parse::StringToInt(textOf(element, "reward_amount"))});
    }
}

// A new field must be added here by hand to reach the claimer.
CSReward CSReward::Copy() const {
    CSReward c;
    c.code = code;
    c.packages = packages;
    return c;
}
