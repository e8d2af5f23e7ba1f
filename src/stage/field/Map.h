#pragma once
// Grid geometry of the playfield, in world units. The normal grid has 9 columns and 11 visible
// rows of 0.78; the fine grid (Bonus and Line stages) 18 columns and 22 rows of 0.39, inside the
// same rectangle.

#include "engine/core/Math.h"

struct Map {
    static constexpr engine::Vector2 MinPoint{-0.312f, -0.39f};
    static constexpr engine::Vector2 MaxPoint{6.708f, 8.19f};

    struct Defult {
        static constexpr int Width = 9;
        static constexpr float Size = 0.78f;
        static constexpr int MinHeight = 11;
        static constexpr int DownLineCutValue = 5;
    };
    struct Bigger {
        static constexpr int Width = 18;
        static constexpr float Size = 0.39f;
        static constexpr int MinHeight = 22;
        static constexpr int DownLineCutValue = 12;
    };
};
