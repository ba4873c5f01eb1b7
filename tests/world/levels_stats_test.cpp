// The three shipped levels hold exactly the figures they were designed to: cell counts, the
// shape of the ground, where boxes and pickups stand. Every figure is computed here from the
// embedded strings, independently of the tool that made them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "world/Levels.hpp"
#include "world/Map_Math.hpp"

namespace {

// What measure gathers from one level. The expected constants below fill it by position, so a new
// or moved field has to be carried into them, and into the comparison and the printing as well.
struct Figures {
    std::size_t length;
    // Cells by ID: -1, 0, 1 and 2. Together they cover the grid; for the first level 4908 + 2219 +
    // 227 + 6 = 7360 = 460 * 16.
    int empty, ground, box, pickup;
    // The distinct FX, FY pairs found on boxes.
    std::set<std::pair<int, int>> boxPicture;
    int pickupsFY0, pickupsFY1, pickupsFY2;
    // Thickness in rows of the unbroken ground at the upper and lower edge, as the least and
    // greatest over the columns.
    int topMin, topMax, bottomMin, bottomMax;
    // The least number of cells in a column that are not ground; boxes and pickups count as free
    // here.
    int fewestFree;
    // Ground cells attached to neither edge run of their column, and the columns that have some.
    int floatingCells, floatingColumns;
    int firstAny, lastAny;  // columns with anything in rows 2..13
    int boxRowMin, boxRowMax, boxColMin, boxColMax, boxColumns;
    int mostBoxesInColumn;
    int closedColumns;  // ground and boxes fill rows 2..13
    std::set<int> pickupRows;
    int pickupColMin, pickupColMax;
    // Ground cells with an empty cell directly above them.
    int groundUnderEmpty;
};

bool operator==(const Figures& a, const Figures& b) {
    auto t = [](const Figures& f) {
        // Ties references to the fields, so nothing is copied. A field left out of this list would
        // be measured but never compared.
        return std::tie(f.length, f.empty, f.ground, f.box, f.pickup, f.boxPicture, f.pickupsFY0,
                        f.pickupsFY1, f.pickupsFY2, f.topMin, f.topMax, f.bottomMin, f.bottomMax,
                        f.fewestFree, f.floatingCells, f.floatingColumns, f.firstAny, f.lastAny,
                        f.boxRowMin, f.boxRowMax, f.boxColMin, f.boxColMax, f.boxColumns,
                        f.mostBoxesInColumn, f.closedColumns, f.pickupRows, f.pickupColMin,
                        f.pickupColMax, f.groundUnderEmpty);
    };
    return t(a) == t(b);
}

// gtest prints both sides of a failed comparison through this, so a mismatch can be read figure by
// figure.
std::ostream& operator<<(std::ostream& o, const Figures& f) {
    o << "length " << f.length << ", cells " << f.empty << "/" << f.ground << "/" << f.box << "/"
      << f.pickup << ", box pictures";
    for (auto [x, y] : f.boxPicture) o << " (" << x << "," << y << ")";
    o << ", pickups by FY " << f.pickupsFY0 << "/" << f.pickupsFY1 << "/" << f.pickupsFY2
      << ", top " << f.topMin << ".." << f.topMax << ", bottom " << f.bottomMin << ".."
      << f.bottomMax << ", fewest free " << f.fewestFree << ", floating " << f.floatingCells
      << " in " << f.floatingColumns << ", anything " << f.firstAny << ".." << f.lastAny
      << ", box rows " << f.boxRowMin << ".." << f.boxRowMax << ", box columns " << f.boxColMin
      << ".." << f.boxColMax << " (" << f.boxColumns << "), most boxes " << f.mostBoxesInColumn
      << ", closed " << f.closedColumns << ", pickup rows";
    for (int r : f.pickupRows) o << " " << r;
    return o << ", pickup columns " << f.pickupColMin << ".." << f.pickupColMax
             << ", ground under empty " << f.groundUnderEmpty;
}

// Goes through the grid once, left to right: each column first gives its two edge runs, then its
// cells are counted against them. Columns are indexed up to row 15, so the text must describe a
// grid at least 16 rows high.
Figures measure(const std::string& text) {
    const LevelGrid g = Map_Math::parse(text);
    Figures f{};
    f.length = text.size();
    // 1000 is above any row or count a 16-row column can give, so the first real value replaces
    // it. The column fields use -1 for "none yet" instead.
    f.topMin = f.bottomMin = f.fewestFree = f.boxRowMin = 1000;
    f.topMax = f.bottomMax = f.boxRowMax = f.firstAny = f.lastAny = f.boxColMin = f.boxColMax = -1;
    f.pickupColMin = f.pickupColMax = -1;
    const int H = 16;
    for (int c = 0; c < static_cast<int>(g.size()); ++c) {
        const auto& col = g[c];
        // A column that is ground throughout gives 16 for both runs, and then no cell of it counts
        // as floating.
        int top = 0, bottom = 0;
        while (top < H && col[top].ID == 0) ++top;
        while (bottom < H && col[H - 1 - bottom].ID == 0) ++bottom;
        f.topMin = std::min(f.topMin, top);
        f.topMax = std::max(f.topMax, top);
        f.bottomMin = std::min(f.bottomMin, bottom);
        f.bottomMax = std::max(f.bottomMax, bottom);
        int ground = 0, boxes = 0, floating = 0;
        bool any = false, closed = true;
        for (int r = 0; r < H; ++r) {
            const GridInfo& x = col[r];
            if (x.ID == -1) ++f.empty;
            if (x.ID == 0) {
                ++f.ground;
                ++ground;
                // With ground in rows 0, 1, 7, 14 and 15, top and bottom are both 2, so only row 7
                // lies within 2..13 and floats.
                if (r >= top && r < H - bottom) ++floating;
                // Row 0 has nothing above it, so the r > 0 test must come before the lookup.
                if (r > 0 && col[r - 1].ID == -1) ++f.groundUnderEmpty;
            }
            if (x.ID == 1) {
                ++f.box;
                ++boxes;
                f.boxPicture.insert({x.FX, x.FY});
                f.boxRowMin = std::min(f.boxRowMin, r);
                f.boxRowMax = std::max(f.boxRowMax, r);
            }
            if (x.ID == 2) {
                ++f.pickup;
                // Counted by exact row: a pickup on any other row leaves the three counts
                // short of the pickup total.
                if (x.FY == 0) ++f.pickupsFY0;
                if (x.FY == 1) ++f.pickupsFY1;
                if (x.FY == 2) ++f.pickupsFY2;
                f.pickupRows.insert(r);
                // Columns are visited in ascending order, so the first hit is the minimum and the
                // latest one the maximum.
                if (f.pickupColMin < 0) f.pickupColMin = c;
                f.pickupColMax = c;
            }
            // The two border rows at each edge are left out; they are ground in the shipped levels
            // and would make every column count as occupied.
            if (r >= 2 && r <= 13) {
                any = any || x.ID != -1;
                // A single empty cell or pickup is enough to leave the column open.
                closed = closed && (x.ID == 0 || x.ID == 1);
            }
        }
        f.fewestFree = std::min(f.fewestFree, H - ground);
        f.floatingCells += floating;
        f.floatingColumns += floating > 0;
        if (any) {
            if (f.firstAny < 0) f.firstAny = c;
            f.lastAny = c;
        }
        if (boxes) {
            if (f.boxColMin < 0) f.boxColMin = c;
            f.boxColMax = c;
            ++f.boxColumns;
        }
        f.mostBoxesInColumn = std::max(f.mostBoxesInColumn, boxes);
        f.closedColumns += closed;
    }
    return f;
}

// The pickup counts by FY, 0, 6 and 0, add up to the 6 pickups, which shows that no pickup has
// another FY.
const Figures kLevel1{49074, 4908, 2219, 227, 6,  {{0, 0}}, 0,   6,  0, 2, 10,     2,  9,   4,  12,
                      7,     35,   457,  3,   13, 35,       457, 83, 8, 0, {8, 9}, 81, 442, 452};
const Figures kLevel2{49003, 4837, 2239, 278,          6,  {{0, 4}}, 0,   5, 1,  2,  10,
                      2,     10,   3,    14,           7,  15,       458, 2, 13, 15, 440,
                      64,    8,    0,    {5, 7, 8, 9}, 49, 433,      451};
// Three columns are closed over rows 2..13. The common rules forbid ground alone from doing that,
// so each of them contains at least one box.
const Figures kLevel3{
    48757, 4591, 2334, 424, 11,  {{0, 0}}, 2,  6,  3,   2,   9, 2, 10,
    4,     72,   30,   17,  459, 2,        13, 17, 439, 132, 8, 3, {3, 7, 8, 9, 12},
    24,    404,  437};

// The rules every level keeps beyond its own figures.
void expectCommonRules(const std::string& text) {
    const LevelGrid g = Map_Math::parse(text);
    ASSERT_EQ(g.size(), 460u);
    // With nothing in rows 2..13 this is -1, and the corridor check below then applies to no
    // column.
    int firstAny = measure(text).firstAny;
    for (int c = 0; c < 460; ++c) {
        ASSERT_EQ(g[c].size(), 16u);
        bool groundOnly = true;
        for (int r = 0; r < 16; ++r) {
            const GridInfo& x = g[c][r];
            if (r < 2 || r > 13) {
                EXPECT_EQ(x.ID, 0) << "border rows are ground: " << c << "," << r;
            }
            EXPECT_TRUE(x.ID >= -1 && x.ID <= 2) << c << "," << r;
            if (x.ID == 0) {
                // The whole triple is compared, so ground and empty cells must carry zero features
                // as well as the right ID.
                EXPECT_EQ(x, (GridInfo{0, 0, 0})) << c << "," << r;
            } else if (x.ID == -1) {
                EXPECT_EQ(x, (GridInfo{-1, 0, 0})) << c << "," << r;
            } else if (x.ID == 1) {
                EXPECT_TRUE(x.FX >= 0 && x.FX < 3 && x.FY >= 0 && x.FY < 5) << c << "," << r;
            } else if (x.ID == 2) {
                EXPECT_TRUE(x.FX == 0 && x.FY >= 0 && x.FY < 5) << c << "," << r;
            }
            if (r >= 2 && r <= 13) {
                groundOnly = groundOnly && x.ID == 0;
                if (c < firstAny) {
                    EXPECT_EQ(x.ID, -1) << "open corridor before the first obstacle";
                }
            }
        }
        // Closing a column with boxes, or boxes and ground together, is allowed; only a column
        // with ground in all of rows 2..13 fails.
        EXPECT_FALSE(groundOnly) << "column " << c << " is closed by ground alone";
    }
    EXPECT_EQ(text.find_first_not_of("-0123456789,"), std::string::npos);
    // Empty text does not get this far: it parses to one column, so the width check has already
    // returned.
    EXPECT_NE(text.back(), ',');
}

}  // namespace

TEST(ShippedLevels, HoldTheirDesignedFigures) {
    EXPECT_EQ(measure(Levels::Level1), kLevel1);
    EXPECT_EQ(measure(Levels::Level2), kLevel2);
    EXPECT_EQ(measure(Levels::Level3), kLevel3);
}

// A failed ASSERT returns only from the helper, so the remaining levels are still checked.
TEST(ShippedLevels, KeepTheCommonRules) {
    for (const std::string* level : {&Levels::Level1, &Levels::Level2, &Levels::Level3})
        expectCommonRules(*level);
}
