#pragma once
// The level grid as levelgen builds it, its text form, and the figures a level is judged by.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "shell/GameConstants.hpp"

namespace levelgen {

constexpr int W = 460;
constexpr int H = game::kGridHeight;

enum Kind : int { EMPTY = -1, GROUND = 0, BOX = 1, PICKUP = 2 };

struct Cell {
    int id = EMPTY, fx = 0, fy = 0;
};

struct Grid {
    std::vector<std::array<Cell, H>> col = std::vector<std::array<Cell, H>>(W);
    Cell& at(int c, int r) { return col[c][r]; }
    const Cell& at(int c, int r) const { return col[c][r]; }
};

// Column-major triples after "W,H", no trailing comma: the form the game embeds.
std::string toLevelString(const Grid& g);
// Strict reader for levelgen's own files; returns false on anything unexpected.
bool fromLevelString(const std::string& text, Grid& g);

struct Stats {
    long length = 0;
    int empty = 0, ground = 0, box = 0, pickup = 0;
    std::set<std::pair<int, int>> boxPictures;
    std::array<int, 3> pickupsByFY{};
    int pickupsOtherFY = 0;
    int topMin = 99, topMax = -1, botMin = 99, botMax = -1;
    int minFree = 99;
    int floatingCells = 0, floatingCols = 0;
    int firstAny = -1, lastAny = -1;
    int boxRowMin = 99, boxRowMax = -1, boxColMin = -1, boxColMax = -1, boxCols = 0;
    int maxBoxesInCol = 0;
    int closedCols = 0;
    std::set<int> pickupRows;
    int pickupColMin = -1, pickupColMax = -1;
    int groundEmptyAbove = 0;
    // Beyond the table: the rules every level keeps.
    bool borderRowsGround = true, groundPicturesZero = true, pickupFxZero = true;
    bool closedByGroundAlone = false;
};

Stats computeStats(const Grid& g, bool withLength = true);
// Every mismatch between two figure sets, one per line ("" when they agree).
std::string compareStats(const Stats& want, const Stats& got);

// Thickness of the ground joined to the top / the bottom of one column.
int topThickness(const Grid& g, int c);
int bottomThickness(const Grid& g, int c);

}  // namespace levelgen
