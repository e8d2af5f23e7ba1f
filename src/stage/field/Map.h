#pragma once
// Grid geometry of the playfield, in world units. The normal grid has 9 columns and 11 visible
// rows of 0.78; the fine grid (Bonus and Line stages) 18 columns and 22 rows of 0.39, inside the
// same rectangle.

#include "engine/core/Math.h"

struct Map {
    static constexpr engine::Vector2 MinPoint{-0.312f, -0.39f};
    static constexpr engine::Vector2 MaxPoint{6.708f, 8.19f};
    /// The box over the whole visible field that rockets and the empty-field test search.
    static constexpr engine::Vector2 FieldBoxCentre{3.2f, 3.05f};
    static constexpr engine::Vector2 FieldBoxSize{7.2f, 7.6f};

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
