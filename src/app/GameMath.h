#pragma once
// The game's integer rounding: numbers shown as integers are rounded halves up by truncating
// and adding 1 when the fraction is at least 0.5.

#include <cstdint>

struct GameMath {
    static int RoundHalfUp(float x) {
        auto t = static_cast<int>(x);
        if (x - static_cast<float>(t) >= 0.5f) t += 1;
        return t;
    }
};
