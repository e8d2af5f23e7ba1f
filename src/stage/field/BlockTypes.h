#pragma once
// Small value types of the block field.

#include <cstdint>

/// Grid position: column from the left, row from the bottom (both from 0).
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

/// Range of a block's effect.
enum class RangeType : int32_t { NONE = 0, WIDTH = 1, HEIGHT = 2, CROSS = 3, AROUND = 4, RANDOM_03 = 5 };

enum class BuffType : int32_t { NONE = 0, POISON = 1 };

struct Buff {
    int time = 0;  // turns left
    BuffType type = BuffType::NONE;
};

/// Moving state of a block.
enum class BlockStatus : int32_t { IDLE = 0, CLEAN = 1, END = 2 };
