#pragma once
// Reward box kinds and their open state, for the box pictures of Util::File.

#include <cstdint>

enum class RewardBox : int32_t { E_Low = 0, E_Medium = 1, E_High = 2, NUM = 4 };
enum class BoxState : int32_t { E_Close = 0, E_Open = 1 };
