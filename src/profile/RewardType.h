#pragma once
// What a reward entry grants. For `Ball` the amount is the ID of the ball skin granted.

#include <cstdint>

enum class RewardType : int32_t {
    NONE = -1,
    Ruby = 1,
    Item_Ball = 2,
    Item_Sweep = 3,
    Item_Rocket = 4,
    Item_Undo = 5,
    Ball = 100,
};
