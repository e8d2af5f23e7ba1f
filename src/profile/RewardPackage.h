#pragma once
// One grant of a customer-service reward: a reward type (RewardType values) and its amount.

#include <cstdint>

struct RewardPackage {
    int32_t Type = 0;
    int32_t Amount = 0;

    bool operator==(const RewardPackage&) const = default;
};
