#pragma once
// One parsed map: header values and the [column, row] grid of cells (row 0 at the bottom).
// Building the stage rewrites cells (ids above 2000, rubies on later tries, base hit points),
// so a parsed Stage serves one opening only.

#include <vector>

/// One map cell: block kind (0 = empty) and hit points (0 = use the stage's baseHp).
struct Data {
    int id = 0;
    int hp = 0;
};

class Stage {
  public:
    int line = 0;
    int ball = 0;
    int baseHp = 0;
    int add = 0;
    float add_p = 0.f;
    int lineHp = 0;
    int idHp = 0;
    /// mapData[column][row]
    std::vector<std::vector<Data>> mapData;

    int columns() const { return static_cast<int>(mapData.size()); }
    int rows() const { return mapData.empty() ? 0 : static_cast<int>(mapData.front().size()); }
    Data* cell(int column, int row) {
        if (column < 0 || column >= columns() || row < 0 || row >= rows()) return nullptr;
        return &mapData[static_cast<size_t>(column)][static_cast<size_t>(row)];
    }
};
