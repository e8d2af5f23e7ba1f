#pragma once
// Map texts for tests: a 9-column map of a chosen number of rows with blocks at given cells.

#include <sstream>
#include <string>
#include <vector>

struct MapCell {
    int column, row, id, hp;
};

/// Header "0,rows,balls,baseHp,0,1.0,0,0." then the block ids and their hit points, top row first.
inline std::string StageMapText(int rows, const std::vector<MapCell>& cells, int balls, int baseHp = 10) {
    std::vector<std::vector<int>> ids(static_cast<size_t>(rows), std::vector<int>(9, 0));
    std::vector<std::vector<int>> hps = ids;
    for (const MapCell& c : cells) {
        ids[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = c.id;
        hps[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = c.hp;
    }
    std::ostringstream out;
    out << "0," << rows << "," << balls << "," << baseHp << ",0,1.0,0,0.\n";
    for (const auto* grid : {&ids, &hps})
        for (int r = rows - 1; r >= 0; --r) {
            for (int c = 0; c < 9; ++c)
                out << (c ? "," : "") << (*grid)[static_cast<size_t>(r)][static_cast<size_t>(c)];
            out << (r == 0 ? ".\n" : "\n");
        }
    return out.str();
}
