#pragma once
// One cell of a level grid, and the grid itself.

#include <cstdint>
#include <vector>

struct GridInfo {
    int32_t ID = -1;  // -1 empty, 0 ground, 1 box, 2 pickup
    int32_t FX = 0;   // picture column in the kind's frame table
    int32_t FY = 0;   // picture row; for a pickup also the skill it starts

    friend bool operator==(const GridInfo&, const GridInfo&) = default;
};

// grid[column][row]: a list of columns, each a list of cells from the top row down.
using LevelGrid = std::vector<std::vector<GridInfo>>;
using MapGrid = LevelGrid;
