#pragma once
// The 19 tetromino shapes of TETRA_01..19, as cells of their bounding box (column from the left,
// row from the top), and the outline that traces them. Header-only and free of the engine, so
// the art generator draws the same shapes the colliders use.

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tetra {

struct Cell {
    int column, row;  // row counted from the top of the shape
};

struct Shape {
    int width, height;  // the bounding box, in cells
    std::array<Cell, 4> cells;
};

inline constexpr int kCount = 19;

inline constexpr std::array<Shape, kCount> kShapes = {{
    {4, 1, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},  // I, lying
    {1, 4, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}},  // I, standing
    {2, 2, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},  // O
    {3, 2, {{{1, 0}, {0, 1}, {1, 1}, {2, 1}}}},  // T, point up
    {2, 3, {{{0, 0}, {0, 1}, {1, 1}, {0, 2}}}},  // T, point right
    {3, 2, {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}}},  // T, point down
    {2, 3, {{{1, 0}, {0, 1}, {1, 1}, {1, 2}}}},  // T, point left
    {3, 2, {{{1, 0}, {2, 0}, {0, 1}, {1, 1}}}},  // S, lying
    {2, 3, {{{0, 0}, {0, 1}, {1, 1}, {1, 2}}}},  // S, standing
    {3, 2, {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}}},  // Z, lying
    {2, 3, {{{1, 0}, {0, 1}, {1, 1}, {0, 2}}}},  // Z, standing
    {2, 3, {{{0, 0}, {0, 1}, {0, 2}, {1, 2}}}},  // L
    {3, 2, {{{0, 0}, {1, 0}, {2, 0}, {0, 1}}}},  // L, turned right
    {2, 3, {{{0, 0}, {1, 0}, {1, 1}, {1, 2}}}},  // L, upside down
    {3, 2, {{{2, 0}, {0, 1}, {1, 1}, {2, 1}}}},  // L, turned left
    {2, 3, {{{1, 0}, {1, 1}, {0, 2}, {1, 2}}}},  // J
    {3, 2, {{{0, 0}, {0, 1}, {1, 1}, {2, 1}}}},  // J, turned right
    {2, 3, {{{0, 0}, {1, 0}, {0, 1}, {0, 2}}}},  // J, upside down
    {3, 2, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}}},  // J, turned left
}};

/// Shape n (0-based: TETRA_01 is 0).
inline const Shape& ShapeAt(int n) {
    return kShapes[static_cast<size_t>(std::clamp(n, 0, kCount - 1))];
}

inline bool Has(const Shape& s, int column, int row) {
    return std::any_of(s.cells.begin(), s.cells.end(),
                       [&](const Cell& c) { return c.column == column && c.row == row; });
}

/// The outline of the shape's cells as corner points in cell units (x right, y down from the
/// top-left corner of the box), clockwise on screen, without points in the middle of an edge.
inline std::vector<std::pair<int, int>> Outline(const Shape& s) {
    // Directed boundary edges: each cell's edges clockwise, kept where no neighbour shares them.
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> edges;
    for (const Cell& c : s.cells) {
        int x = c.column, y = c.row;
        if (!Has(s, x, y - 1)) edges.push_back({{x, y}, {x + 1, y}});
        if (!Has(s, x + 1, y)) edges.push_back({{x + 1, y}, {x + 1, y + 1}});
        if (!Has(s, x, y + 1)) edges.push_back({{x + 1, y + 1}, {x, y + 1}});
        if (!Has(s, x - 1, y)) edges.push_back({{x, y + 1}, {x, y}});
    }
    std::vector<std::pair<int, int>> loop;
    auto at = edges.front().first;
    for (size_t n = 0; n < edges.size(); ++n) {
        loop.push_back(at);
        for (const auto& e : edges)
            if (e.first == at) {
                at = e.second;
                break;
            }
    }
    // Drop points where the outline runs straight on.
    std::vector<std::pair<int, int>> corners;
    for (size_t i = 0; i < loop.size(); ++i) {
        auto a = loop[(i + loop.size() - 1) % loop.size()], b = loop[i], c = loop[(i + 1) % loop.size()];
        bool straight =
            (a.first == b.first && b.first == c.first) || (a.second == b.second && b.second == c.second);
        if (!straight) corners.push_back(b);
    }
    return corners;
}

/// The cell the number sits on: the one nearest the middle of the shape.
inline Cell NumberCell(const Shape& s) {
    float mx = 0.f, my = 0.f;
    for (const Cell& c : s.cells) {
        mx += static_cast<float>(c.column) * 0.25f;
        my += static_cast<float>(c.row) * 0.25f;
    }
    Cell best = s.cells[0];
    float bestD = 1e9f;
    for (const Cell& c : s.cells) {
        float dx = static_cast<float>(c.column) - mx, dy = static_cast<float>(c.row) - my;
        if (dx * dx + dy * dy < bestD) {
            bestD = dx * dx + dy * dy;
            best = c;
        }
    }
    return best;
}

}  // namespace tetra
