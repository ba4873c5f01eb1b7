// levelgen: designs the three shipped levels, checks that each can be flown, and writes them.
//
//   levelgen <out-dir>        design, check and write level1.txt .. level3.txt
//   levelgen --check <dir>    read the files back, compare their figures, fly them
//
// The design rules are written down in README.md beside this file.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Flight.hpp"
#include "LevelGrid.hpp"

using namespace levelgen;

namespace {

// A small deterministic generator: the same seed gives the same level on every platform.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    // SplitMix64: the state advances by an odd constant and the sum is scrambled with unsigned
    // arithmetic, where wrap-around is well defined. Adding, dropping or reordering a draw shifts
    // all later ones, so a given seed would then yield a different level.
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included, so hi must not be below lo: with hi == lo - 1 the modulus would be
    // zero.
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    // 0 gives false on every call and 100 gives true, because the draw lies in 1..100.
    bool chance(int percent) { return range(1, 100) <= percent; }
};

// One pickup at a fixed cell. fy is the picture row and also selects the skill; fly() prints 0 as
// sweep, 1 as crash and 2 as hide.
struct PickupSpec {
    int col, row, fy;
};

// Everything that tells one level from another. The target holds the exact figures the finished
// grid must show; the remaining fields steer the random design towards them, so the two have to
// agree or no seed can pass.
struct LevelBrief {
    const char* file;
    uint64_t seed;
    Stats target;
    std::vector<PickupSpec> pickups;
    std::vector<int> walls;  // single closed columns of boxes
    int topPeakCol, botPeakCol;
    // Together with topMax this fixes the gap under the top peak. On a 16-row grid, level 2 has 16
    // - 10 - 3 = 3 free rows, which is its minFree.
    int narrowBottom;  // bottom thickness under the top peak (sets the narrowest gap)
    int endBump;       // column of a last small ground bump (-1: none)
    // Feel.
    int slope;     // columns per row on the big peaks
    int bumpMax;   // height of ordinary ground bumps
    // Tested by addPeak() for ordinary bumps; the two great peaks are held to the target's minFree
    // instead.
    int keepFree;  // rows an ordinary column keeps free of ground
    int passMin;   // rows of passage a box column keeps
    int clusterWMax, clusterHMax, gapMin;
    int standPercent, hangPercent;  // how box clusters sit (the rest float)
};

// Fills in the figures that differ between levels and sets those shared by all three, such as the
// two-row ground border and the tallest box column of eight.
Stats makeTarget(long len, int empty, int ground, int box, int pickup, std::pair<int, int> pic,
                 std::array<int, 3> byFY, int tMax, int bMax, int minFree, int fCells, int fCols,
                 int first, int last, int bRowMin, int bColMax, int bCols, int closed,
                 std::set<int> pRows, int pColMin, int pColMax, int emptyAbove) {
    Stats s;
    // Follows from the empty count. In level 1, "460,16" takes 6 characters, each of the 7360
    // cells takes 6 with its leading comma, and each empty cell one more for the minus sign of -1:
    // 6 + 44160 + 4908 = 49074.
    s.length = len;
    // The four cell counts must add up to the whole grid: in level 1, 4908 + 2219 + 227 + 6 = 7360
    // = 460 * 16.
    s.empty = empty;
    s.ground = ground;
    s.box = box;
    s.pickup = pickup;
    s.boxPictures = {pic};
    s.pickupsByFY = byFY;
    s.topMin = 2;
    s.topMax = tMax;
    s.botMin = 2;
    s.botMax = bMax;
    s.minFree = minFree;
    s.floatingCells = fCells;
    s.floatingCols = fCols;
    s.firstAny = first;
    s.lastAny = last;
    s.boxRowMin = bRowMin;
    s.boxRowMax = 13;
    // The first obstacle of a level is a box, so the first box column and the first occupied
    // column are the same figure.
    s.boxColMin = first;
    s.boxColMax = bColMax;
    s.boxCols = bCols;
    s.maxBoxesInCol = 8;
    s.closedCols = closed;
    s.pickupRows = pRows;
    s.pickupColMin = pColMin;
    s.pickupColMax = pColMax;
    s.groundEmptyAbove = emptyAbove;
    return s;
}

// Returns the three briefs by value, in file order. A Designer keeps a reference to its brief, so
// the returned vector has to outlive it; the range-for loops in main() see to that.
std::vector<LevelBrief> briefs() {
    std::vector<LevelBrief> v;
    {
        LevelBrief s{};
        s.file = "level1.txt";
        s.seed = 0x1e7e1001;
        s.target = makeTarget(49074, 4908, 2219, 227, 6, {0, 0}, {0, 6, 0}, 10, 9, 4, 12, 7, 35,
                              457, 3, 457, 83, 0, {8, 9}, 81, 442, 452);
        // These must match the pickup figures in the target: six with fy 1, rows 8 and 9, columns
        // 81 to 442. Moving one without changing the target makes tune() refuse every design.
        s.pickups = {{81, 8, 1}, {150, 9, 1}, {215, 8, 1}, {290, 9, 1}, {365, 8, 1}, {442, 9, 1}};
        s.topPeakCol = 120;
        s.botPeakCol = 330;
        s.narrowBottom = 2;
        // No bump is needed here, because the last box column, 457, is already the last occupied
        // column.
        s.endBump = -1;
        s.slope = 2;
        s.bumpMax = 4;
        s.keepFree = 6;
        s.passMin = 5;
        s.clusterWMax = 4;
        s.clusterHMax = 4;
        s.gapMin = 4;
        s.standPercent = 15;
        s.hangPercent = 35;
        v.push_back(s);
    }
    {
        LevelBrief s{};
        s.file = "level2.txt";
        s.seed = 0x1e7e2001;
        s.target = makeTarget(49003, 4837, 2239, 278, 6, {0, 4}, {0, 5, 1}, 10, 10, 3, 14, 7, 15,
                              458, 2, 440, 64, 0, {5, 7, 8, 9}, 49, 433, 451);
        s.pickups = {{49, 8, 1}, {120, 5, 1}, {190, 9, 1}, {260, 7, 2}, {330, 8, 1}, {433, 9, 1}};
        s.topPeakCol = 160;
        s.botPeakCol = 300;
        s.narrowBottom = 3;
        // The boxes end at column 440, so this bump is what makes 458 the last occupied column.
        s.endBump = 458;
        s.slope = 1;
        s.bumpMax = 6;
        s.keepFree = 5;
        s.passMin = 4;
        s.clusterWMax = 3;
        s.clusterHMax = 7;
        s.gapMin = 3;
        s.standPercent = 12;
        s.hangPercent = 45;
        v.push_back(s);
    }
    {
        LevelBrief s{};
        s.file = "level3.txt";
        s.seed = 0x1e7e3001;
        s.target = makeTarget(48757, 4591, 2334, 424, 11, {0, 0}, {2, 6, 3}, 9, 10, 4, 72, 30, 17,
                              459, 2, 439, 132, 3, {3, 7, 8, 9, 12}, 24, 404, 437);
        s.pickups = {{24, 8, 1},  {70, 3, 1},   {105, 12, 2}, {138, 8, 1}, {190, 9, 0}, {230, 7, 1},
                     {272, 8, 2}, {320, 12, 1}, {350, 3, 2},  {378, 9, 1}, {404, 8, 0}};
        // Each wall needs a pickup before it in the list above: 138 for 150, 272 for 285 and 404
        // for 418. fly() checks that the level cannot be passed without them.
        s.walls = {150, 285, 418};
        s.topPeakCol = 205;
        s.botPeakCol = 335;
        // The narrowest gap of this level is at the bottom peak, 16 - 10 - 2 = 4 rows; the top
        // peak leaves 16 - 9 - 2 = 5.
        s.narrowBottom = 2;
        s.endBump = 459;
        s.slope = 1;
        s.bumpMax = 6;
        s.keepFree = 5;
        s.passMin = 4;
        s.clusterWMax = 5;
        s.clusterHMax = 6;
        s.gapMin = 2;
        s.standPercent = 30;
        s.hangPercent = 35;
        v.push_back(s);
    }
    return v;
}

// ---------------------------------------------------------------------------------------------
// The plan: ground profiles from the top and the bottom, plus what stands in the air.

struct Plan {
    // Thickness in rows of the ground joined to the top (T) and to the bottom (B) of each column.
    std::array<int, W> T{}, B{};
    std::array<std::array<int, H>, W> ov{};  // EMPTY, BOX, PICKUP or GROUND (floating)
    // The fy of a pickup; render() reads it just for cells whose ov is PICKUP.
    std::array<std::array<int, H>, W> ovfy{};
    // Columns whose ground thickness must stay as placed. terrainFree() reads it, which holds back
    // both the ordinary bumps and the tuner.
    std::vector<char> terrainLocked = std::vector<char>(W, 0);
    Plan() {
        T.fill(2);
        B.fill(2);
        // Needed because the zero from {} means GROUND, while EMPTY is -1.
        for (auto& c : ov) c.fill(EMPTY);
        for (auto& c : ovfy) c.fill(0);
    }
};

// Turns a plan into cells. The ground profiles are tested first and so hide whatever ov holds in
// the same cell; the steps that place things in the air therefore check the profiles themselves.
Grid render(const Plan& p, const LevelBrief& sp) {
    Grid g;
    for (int c = 0; c < W; ++c)
        for (int r = 0; r < H; ++r) {
            Cell& x = g.at(c, r);
            if (r < p.T[c] || r >= H - p.B[c])
                x = {GROUND, 0, 0};
            else if (p.ov[c][r] == GROUND)
                x = {GROUND, 0, 0};
            else if (p.ov[c][r] == BOX)
                x = {BOX, sp.target.boxPictures.begin()->first,
                     sp.target.boxPictures.begin()->second};
            else if (p.ov[c][r] == PICKUP)
                x = {PICKUP, 0, p.ovfy[c][r]};
        }
    return g;
}

// Longest run of rows 2..13 that the bird may use (no ground, no box).
int longestFree(const Plan& p, int c) {
    int best = 0, run = 0;
    for (int r = 2; r <= 13; ++r) {
        bool solid = r < p.T[c] || r >= H - p.B[c] || p.ov[c][r] == GROUND || p.ov[c][r] == BOX;
        run = solid ? 0 : run + 1;
        best = std::max(best, run);
    }
    return best;
}

// d is a distance in columns and includes both ends; d = 0 asks about column c itself. Rows play
// no part.
bool nearPickup(const LevelBrief& sp, int c, int d) {
    for (const auto& pk : sp.pickups)
        if (std::abs(pk.col - c) <= d) return true;
    return false;
}
bool nearWall(const LevelBrief& sp, int c, int d) {
    for (int w : sp.walls)
        if (std::abs(w - c) <= d) return true;
    return false;
}

// Builds one design from one seed. The steps share p and rng and must run in the order terrain,
// pickups, floating, boxes, because each later step looks for room around what the earlier ones
// placed. A step that returns false leaves a plan to be thrown away.
struct Designer {
    const LevelBrief& sp;
    Rng rng;
    Plan p;
    int first, last;
    std::string why;
    Designer(const LevelBrief& s, uint64_t seed)
        : sp(s), rng(seed), first(s.target.firstAny), last(s.target.lastAny) {}

    // The first column is left out so that it keeps its plain border and the boxes have room to
    // start there. Three columns on either side of a pickup or wall stay as they are too.
    bool terrainFree(int c) const {
        return c > first && c <= last && !nearPickup(sp, c, 3) && !nearWall(sp, c, 3) &&
               !p.terrainLocked[c];
    }

    // Raises the top (or bottom) profile to a peak of `height` rows of ground with flanks of
    // `slope` columns per row; refuses (changing nothing) if the passage would get too narrow.
    bool addPeak(bool top, int centre, int height, int plateau, int slope, int keepFree,
                 bool force) {
        // All changes go into a copy, so a refusal halfway through the columns leaves p as it was.
        Plan q = p;
        int reach = plateau / 2 + (height - 2) * slope + 1;
        for (int c = centre - reach; c <= centre + reach; ++c) {
            if (c < 0 || c >= W) continue;
            int d = std::max(0, std::abs(c - centre) - plateau / 2);
            // Rounded-up division makes the flank lose one row per `slope` columns. With height
            // 10, slope 2 and no plateau, d = 1 and 2 give 9, d = 14 gives 3, and d = 15 gives 2,
            // which is just the border.
            int h = height - (d + slope - 1) / slope;
            if (h <= 2) continue;
            if (!force && !terrainFree(c)) return false;
            // Holds even for forced peaks: ground outside this range would change the first or
            // last occupied column.
            if (c <= first || c > last) return false;
            auto& prof = top ? q.T : q.B;
            // The larger value wins, so overlapping bumps merge and a new one does not cut into an
            // older one.
            prof[c] = std::max(prof[c], h);
            if (H - q.T[c] - q.B[c] < keepFree) return false;
            if (q.T[c] > sp.target.topMax || q.B[c] > sp.target.botMax) return false;
        }
        p = q;
        return true;
    }

    // Ground cells beyond the two border rows at the top and the bottom. Floating ledges live in
    // ov and are not counted.
    int terrainExtra() const {
        int s = 0;
        for (int c = 0; c < W; ++c) s += p.T[c] - 2 + p.B[c] - 2;
        return s;
    }

    void terrain() {
        const Stats& t = sp.target;
        // The walls of boxes stand in a narrowing of the ground.
        for (int w : sp.walls) {
            for (int d = -2; d <= 2; ++d) {
                // Gives 4 rows at the wall, 3 beside it and 2 at distance two, the plain border
                // again.
                int h = 4 - std::abs(d);
                p.T[w + d] = std::max(p.T[w + d], std::max(2, h));
                p.B[w + d] = std::max(p.B[w + d], std::max(2, h));
                p.terrainLocked[w + d] = 1;
            }
            // With four rows of ground above and below on a 16-row grid, rows 4 to 11 are exactly
            // the open ones, so eight boxes close the column.
            for (int r = 4; r <= 11; ++r) p.ov[w][r] = BOX;
        }
        // The two great peaks: the deepest ceiling and the highest floor of the level.
        addPeak(true, sp.topPeakCol, t.topMax, 0, sp.slope, t.minFree, true);
        // Set after the peak is raised and then locked, since this column carries the narrowBottom
        // figure and the tuner must not shift it.
        p.B[sp.topPeakCol] = sp.narrowBottom;
        for (int d = -1; d <= 1; ++d) p.terrainLocked[sp.topPeakCol + d] = 1;
        addPeak(false, sp.botPeakCol, t.botMax, 0, sp.slope, t.minFree, true);
        for (int d = -1; d <= 1; ++d) p.terrainLocked[sp.botPeakCol + d] = 1;
        if (sp.endBump >= 0) {
            p.B[sp.endBump] = 3;
            p.terrainLocked[sp.endBump] = 1;
        }
        // Ordinary bumps until the ground is nearly all placed; the tuner places the rest.
        int floatBudget = t.floatingCells;
        // The border alone takes 4 * 460 = 1840 cells. For level 1 this leaves 2219 - 1840 - 12 =
        // 367 cells to place as bumps.
        int want = t.ground - 4 * W - floatBudget;
        // Stops within 12 cells of the goal and leaves the remainder to single-cell moves. The try
        // limit ends the loop when refused bumps leave no more room.
        for (int tries = 0; tries < 5000 && terrainExtra() < want - 12; ++tries) {
            int c = rng.range(first + 2, last - 2);
            bool top = rng.chance(50);
            int h = 2 + rng.range(1, sp.bumpMax);
            int plateau = rng.range(0, 5);
            int slope = rng.range(1, 2);
            addPeak(top, c, h, plateau, slope, sp.keepFree, false);
        }
    }

    // The row and column must lie inside the grid; there is no bounds check here.
    bool airClear(int c, int r) const {
        return r >= p.T[c] && r < H - p.B[c] && p.ov[c][r] == EMPTY;
    }

    // Must run before floating() and boxes(), which find the occupied cells through ov.
    void pickups() {
        for (const auto& pk : sp.pickups) {
            p.ov[pk.col][pk.row] = PICKUP;
            p.ovfy[pk.col][pk.row] = pk.fy;
        }
    }

    // Floating ground: short ledges in open air, joined to neither profile.
    bool floating() {
        const Stats& t = sp.target;
        int cols = t.floatingCols, cells = t.floatingCells;
        // Ledge widths, then a thickness per column that sums to the cell count.
        std::vector<int> widths;
        int left = cols;
        while (left > 0) {
            // Widths run from 2 to 5 but are cut to what is left, so the last ledge may be a
            // single column and the sum is exact.
            int w = std::min(left, rng.range(2, 5));
            widths.push_back(w);
            left -= w;
        }
        std::vector<int> thick(cols, 1);
        // Each column starts with one cell and may grow to three, so the cell count can be at most
        // three times the column count. Level 3 spreads 72 - 30 = 42 extra cells where up to 60
        // fit.
        int extra = cells - cols;
        for (int guard = 0; extra > 0 && guard < 10000; ++guard) {
            int i = rng.range(0, cols - 1);
            if (thick[i] < 3) ++thick[i], --extra;
        }
        if (extra > 0) return false;
        int ti = 0;
        for (int w : widths) {
            bool placed = false;
            for (int tries = 0; tries < 2000 && !placed; ++tries) {
                int c0 = rng.range(first + 6, last - 6 - w);
                int r0 = rng.range(5, 8);
                bool ok = true;
                // The margin of two columns on each side keeps ledges apart from each other and
                // from anything else in the air.
                for (int c = c0 - 2; c < c0 + w + 2 && ok; ++c) {
                    if (nearPickup(sp, c, 3) || nearWall(sp, c, 4) ||
                        std::abs(c - sp.topPeakCol) < 12 || std::abs(c - sp.botPeakCol) < 12)
                        ok = false;
                    for (int r = 2; r <= 13 && ok; ++r)
                        if (p.ov[c][r] != EMPTY) ok = false;
                }
                for (int i = 0; i < w && ok; ++i) {
                    int c = c0 + i, th = thick[ti + i];
                    // Open rows over and under the ledge. Both must be at least 2, so it touches
                    // neither profile, and the larger must be passMin + 1. With two-row borders,
                    // r0 = 6 and thickness 2, there are 4 above and 14 - 8 = 6 below, which just
                    // suffices for passMin 5.
                    int above = r0 - p.T[c], below = (H - p.B[c]) - (r0 + th);
                    if (above < 2 || below < 2 || std::max(above, below) < sp.passMin + 1)
                        ok = false;
                }
                if (!ok) continue;
                for (int i = 0; i < w; ++i) {
                    for (int r = r0; r < r0 + thick[ti + i]; ++r) p.ov[c0 + i][r] = GROUND;
                    // Locks the ledge columns and their neighbours so that the tuner cannot grow
                    // ground towards the ledge and narrow the passage around it.
                    for (int d = -1; d <= 1; ++d) p.terrainLocked[c0 + i + d] = 1;
                }
                placed = true;
            }
            if (!placed) return false;
            // Moves on to the next ledge's share of thick, which holds the columns of all ledges
            // one after another.
            ti += w;
        }
        return true;
    }

    // Looks at ov alone; how thick the ground is in this column has to be checked separately.
    bool columnHasAir(int c) const {
        for (int r = 2; r <= 13; ++r)
            if (p.ov[c][r] != EMPTY) return false;
        return true;
    }

    // Box clusters: the first at the first column, the last at the last box column, and the
    // exact number of box columns in between.
    bool boxes() {
        Plan saved = p;
        // Each retry starts from the same plan with smaller gaps, down to 40 percent, because wide
        // gaps can use up the columns before all boxes are placed. The generator is not reset, so
        // each retry also draws different clusters.
        for (int scale = 100; scale >= 40; scale -= 10) {
            p = saved;
            gapScale = scale;
            if (boxesOnce()) return true;
        }
        return false;
    }
    int gapScale = 100;
    bool boxesOnce() {
        const Stats& t = sp.target;
        // Wall columns already hold boxes and count towards the box column figure, so level 3
        // still needs 132 - 3 = 129.
        int need = t.boxCols - static_cast<int>(sp.walls.size());
        std::vector<std::pair<int, int>> clusters;  // start, width
        int lastBox = t.boxColMax;
        // A box column also needs its direct neighbours free of anything in the air, and passMin +
        // 4 rows between the profiles, so that a box or more fits and the passage remains.
        auto eligible = [&](int x) {
            if (x < first || x > lastBox) return false;
            for (int y = x - 1; y <= x + 1; ++y)
                if (y >= 0 && y < W &&
                    (nearPickup(sp, y, 2) || nearWall(sp, y, 3) || !columnHasAir(y)))
                    return false;
            return H - p.T[x] - p.B[x] >= sp.passMin + 4;
        };
        int c = first;
        while (need > 0 && c <= lastBox) {
            if (!eligible(c)) {
                ++c;
                continue;
            }
            int w = std::min(need, rng.range(1, sp.clusterWMax));
            int run = 0;
            while (run < w && eligible(c + run)) ++run;
            // The run ends at the first unsuitable column. It is at least 1, because c itself was
            // found eligible above.
            w = run;
            clusters.push_back({c, w});
            need -= w;
            int span = lastBox - (c + w);
            int avgW = (1 + sp.clusterWMax) / 2 + 1;
            int left = (need + avgW - 1) / avgW;
            // Spreads the remaining clusters over the remaining columns. In level 1, after a first
            // cluster of 2 at column 35, need is 81, span 420, avgW 3 and left 27: 420 / 27 - 3 =
            // 12, so the gap is drawn from 8 to 16.
            int avgGap = left > 0 ? (span / left - avgW) * gapScale / 100 : 0;
            int gap = std::max(sp.gapMin,
                               rng.range(std::max(0, avgGap * 2 / 3), std::max(0, avgGap * 4 / 3)));
            c += w + gap;
        }
        if (need != 0) {
            why = "box columns short by " + std::to_string(need);
            return false;
        }
        // The last box column must be the last of the level's: pull the last cluster there.
        auto& lastCl = clusters.back();
        if (lastCl.first + lastCl.second - 1 != lastBox) {
            int w = lastCl.second;
            // The shift goes to the right, since eligible() refuses columns past lastBox, so the
            // cluster cannot run into the one before it.
            int s = lastBox - w + 1;
            for (int x = s - 1; x <= lastBox + 1 && x < W; ++x)
                if (!columnHasAir(x) || nearPickup(sp, x, 2)) {
                    why = "last box column blocked";
                    return false;
                }
            lastCl.first = s;
        }
        // A tall tower of eight somewhere in the open.
        bool tower = false;
        int towerCluster = -1;
        // The search starts a quarter of the way in, which keeps the tower away from the start of
        // the level, and takes the first cluster with plain two-row ground above and below in all
        // its columns.
        for (std::size_t i = clusters.size() / 4; i < clusters.size() && towerCluster < 0; ++i) {
            bool open = true;
            for (int x = clusters[i].first; x < clusters[i].first + clusters[i].second; ++x)
                if (p.T[x] != 2 || p.B[x] != 2) open = false;
            if (open) towerCluster = static_cast<int>(i);
        }
        int ci = -1;
        for (auto& cl : clusters) {
            ++ci;
            int kind = rng.range(1, 100);
            // Type 0 stands on the floor, 1 hangs from the ceiling and 2 floats. In level 1 a draw
            // of 1..15 stands, 16..50 hangs and 51..100 floats.
            int type = kind <= sp.standPercent                    ? 0
                       : kind <= sp.standPercent + sp.hangPercent ? 1
                                                                  : 2;
            if (ci == towerCluster) type = 0;
            // One height for the whole cluster; each column then varies it by at most one row,
            // which gives a ragged but connected look.
            int h0 = rng.range(1, sp.clusterHMax);
            for (int i = 0; i < cl.second; ++i) {
                int x = cl.first + i;
                int top = std::max(p.T[x], t.boxRowMin), bot = H - p.B[x] - 1;  // air rows top..bot
                int air = bot - top + 1;
                int h = std::clamp(h0 + rng.range(-1, 1), 1, 7);
                bool isTower = false;
                // Applies to the first column of the chosen cluster; the flag is then set, so its
                // other columns get ordinary heights. Without this column the figure of eight
                // boxes in a column could not be met where there are no walls.
                if (!tower && ci == towerCluster) {
                    h = 8;  // leaves exactly four rows over it
                    tower = isTower = true;
                }
                // Keeps passMin rows open, and for a floating column two more so that it can sit
                // clear of the ceiling. In level 1 with top 3 and bot 13, air is 11 and a floating
                // column is at most 11 - 5 - 2 = 4 high.
                if (!isTower) h = std::min(h, air - sp.passMin - (type == 2 ? 2 : 0));
                h = std::max(h, 1);
                int r0;
                if (type == 0)
                    r0 = bot - h + 1;
                else if (type == 1)
                    r0 = top;
                else
                    r0 = top + 1 + (air - sp.passMin - h - 1 > 0 ? rng.range(0, 1) : 0);
                for (int r = r0; r < r0 + h; ++r) p.ov[x][r] = BOX;
            }
        }
        if (!tower) {
            why = "no tower of eight";
            return false;
        }
        return true;
    }
};

// ---------------------------------------------------------------------------------------------
// Tuning: single-cell moves that bring the ground, box and ground-under-air counts to the exact
// figures while every other figure stays what the design made it.

bool sameShape(const Stats& a, const Stats& b) {
    // Blanks the figures that tune() is allowed to move and compares what is left, so any other
    // difference means the design or a move broke the shape.
    Stats x = a, y = b;
    for (Stats* s : {&x, &y}) {
        s->length = 0;
        s->empty = s->ground = s->box = 0;
        s->groundEmptyAbove = 0;
    }
    return compareStats(x, y).empty();
}

// The number of cells still wrong over the three tuned figures. Empty cells and text length need
// no term, since they follow once ground, boxes and pickups are right.
int distance(const Stats& want, const Stats& got) {
    return std::abs(want.ground - got.ground) + std::abs(want.box - got.box) +
           std::abs(want.groundEmptyAbove - got.groundEmptyAbove);
}

// A random search that does not accept a worse plan. It expects all untuned figures to be right
// already, and it returns true when the distance has reached zero.
bool tune(Designer& d) {
    const LevelBrief& sp = d.sp;
    const Stats& want = sp.target;
    Plan& p = d.p;
    Stats cur = computeStats(render(p, sp), false);
    if (!sameShape(want, cur)) {
        std::cerr << "  design shape differs before tuning:\n" << compareStats(want, cur);
        return false;
    }
    int dist = distance(want, cur);
    // Moves rejected with continue also use up an iteration, so the loop ends even when nothing
    // fits any more.
    for (int it = 0; it < 60000 && dist > 0; ++it) {
        Plan q = p;
        int move = d.rng.range(0, 99);
        std::vector<int> touched;
        // About half of the moves change one ground profile by a row; the others add or remove one
        // box.
        if (move < 50) {
            int c = d.rng.range(d.first + 1, d.last);
            if (!d.terrainFree(c)) continue;
            bool top = d.rng.chance(50);
            int delta = d.rng.chance(50) ? 1 : -1;
            auto& prof = top ? q.T : q.B;
            int nv = prof[c] + delta;
            if (nv < 2) continue;
            // Neighbouring columns may differ by at most one row after a move, so the tuner cannot
            // carve steps or spikes into the ground.
            if (c > 0 && std::abs(nv - prof[c - 1]) > 1) continue;
            if (c + 1 < W && std::abs(nv - prof[c + 1]) > 1) continue;
            // The row that changes hands. With T = 4, growing covers row 4 and shrinking frees row
            // 3; at the bottom it is mirrored, rows H - B - 1 and H - B.
            int row =
                top ? (delta > 0 ? p.T[c] : p.T[c] - 1) : (delta > 0 ? H - p.B[c] - 1 : H - p.B[c]);
            // Growing onto a box, pickup or ledge would hide it, because the profile wins in
            // render().
            if (delta > 0 && p.ov[c][row] != EMPTY) continue;
            if (H - q.T[c] - q.B[c] < sp.keepFree) continue;
            prof[c] = nv;
            touched = {c - 1, c, c + 1};
        } else {
            // Grow or shrink a box column at one end of a run of boxes.
            int c = d.rng.range(want.boxColMin, want.boxColMax);
            std::vector<int> rows;
            for (int r = 2; r <= 13; ++r)
                if (p.ov[c][r] == BOX) rows.push_back(r);
            // Wall columns are skipped: removing one box would open the wall.
            if (rows.empty() || nearWall(sp, c, 0)) continue;
            int r = rows[d.rng.range(0, static_cast<int>(rows.size()) - 1)];
            if (d.rng.chance(50)) {
                int nr = d.rng.chance(50) ? r - 1 : r + 1;
                // The row limits keep the highest and lowest box rows inside the target.
                if (nr < want.boxRowMin || nr > 13 || !d.airClear(c, nr)) continue;
                // No box may be added in the eight cells around a pickup.
                bool pickupNear = false;
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr) {
                        int cc = c + dc, rr = nr + dr;
                        if (cc >= 0 && cc < W && rr >= 0 && rr < H && p.ov[cc][rr] == PICKUP)
                            pickupNear = true;
                    }
                if (pickupNear) continue;
                q.ov[c][nr] = BOX;
            } else {
                // The last box of a column stays, or the number of box columns would change.
                if (rows.size() < 2) continue;
                // Just a box at the end of a run may go, since taking one from the middle would
                // leave a hole. The row tests come first, so rows outside 2..13 are not consulted.
                bool end = (r == 2 || p.ov[c][r - 1] != BOX) || (r == 13 || p.ov[c][r + 1] != BOX);
                if (!end) continue;
                q.ov[c][r] = EMPTY;
            }
            touched = {c};
        }
        // A move fails if a touched column ends below passMin and is narrower than before; one
        // that was already narrow may stay so or widen. The top peak may have one row less, as in
        // level 1, where its gap is 4 and passMin is 5.
        bool ok = true;
        for (int c : touched)
            if (c >= 0 && c < W && c >= d.first && c <= d.last && !nearWall(sp, c, 0) &&
                longestFree(q, c) < sp.passMin - (c == sp.topPeakCol ? 1 : 0) &&
                longestFree(q, c) < longestFree(p, c))
                ok = false;
        if (!ok) continue;
        Stats s = computeStats(render(q, sp), false);
        if (!sameShape(want, s)) continue;
        int nd = distance(want, s);
        // Moves that change nothing in the distance are accepted 30 percent of the time, which
        // lets the search wander out of a spot where no single move helps.
        if (nd < dist || (nd == dist && d.rng.chance(30))) {
            p = q;
            dist = nd;
        }
    }
    if (dist != 0) {
        Stats f = computeStats(render(p, sp), false);
        // The figures are what the plan has minus what is wanted, so a positive number means too
        // many.
        std::cerr << "  tuning left ground " << f.ground - want.ground << ", boxes "
                  << f.box - want.box << ", ground under air "
                  << f.groundEmptyAbove - want.groundEmptyAbove << "\n";
    }
    return dist == 0;
}

// Read in binary so that line endings arrive unchanged. A file that cannot be opened gives an
// empty string.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// ok gathers the required checks, while tiltedOk just helps main() choose between designs that
// already pass.
struct FlightReport {
    bool ok = true;
    bool tiltedOk = false;
    std::string text;
};

FlightReport fly(const Grid& g, const LevelBrief& sp) {
    FlightReport rep;
    std::ostringstream o;
    auto starts = tutorialStates();
    // The pickup just before each wall of boxes may be taken on every route.
    std::vector<int> wallPickups;
    for (int w : sp.walls) {
        int best = -1;
        // Takes the last list entry left of the wall, which is the nearest because the pickups are
        // listed by rising column. For level 3 this yields indices 3, 6 and 10.
        for (std::size_t i = 0; i < sp.pickups.size(); ++i)
            if (sp.pickups[i].col < w) best = static_cast<int>(i);
        if (best >= 0) wallPickups.push_back(best);
    }
    FlightConfig plain;
    plain.allowed = wallPickups;
    FlightResult all = checkFlight(g, starts, plain);
    o << "    any skip moment: " << (all.won ? "flies through" : "STUCK") << " (column "
      << all.furthestColumn << ")\n";
    rep.ok = rep.ok && all.won;
    // Every moment the player may skip the tutorial at: the cycle's extremes.
    int worst = W;
    // Samples the starts evenly rather than running them all; with 100 starts the step is 12,
    // giving 9 runs. The step is at least 1, so a short list is tried in full.
    for (std::size_t i = 0; i < starts.size(); i += std::max<std::size_t>(1, starts.size() / 8)) {
        FlightResult r = checkFlight(g, {starts[i]}, plain);
        if (!r.won) worst = std::min(worst, r.furthestColumn);
    }
    o << "    each skip moment: "
      << (worst == W ? "flies through" : "STUCK at " + std::to_string(worst)) << "\n";
    rep.ok = rep.ok && worst == W;
    int idx = 0;
    for (const auto& pk : sp.pickups) {
        // A fresh configuration for each pickup, so that exactly one is forced at a time while
        // those before the walls stay allowed.
        FlightConfig f;
        f.forcedPickup = idx;
        f.allowed = wallPickups;
        FlightResult r = checkFlight(g, starts, f);
        o << "    pickup " << idx << " at column " << pk.col << " row " << pk.row << " (skill "
          << (pk.fy == 0   ? "sweep"
              : pk.fy == 1 ? "crash"
                           : "hide")
          << "): "
          << (r.won ? "taken and flown through"
                    : "taking it fails at column " + std::to_string(r.furthestColumn))
          << "\n";
        rep.ok = rep.ok && r.won;
        ++idx;
    }
    // The walls are real: without the skills before them no path gets through.
    if (!sp.walls.empty()) {
        FlightConfig bare;
        FlightResult r = checkFlight(g, starts, bare);
        o << "    without the pickups before the walls: "
          << (r.won ? "FLIES THROUGH (the walls do not hold)"
                    : "stuck at column " + std::to_string(r.furthestColumn))
          << "\n";
        // The test is reversed here: a successful flight without the pickups means failure.
        rep.ok = rep.ok && !r.won;
    }
    // How crowded the level is: cells of rows 2..13 that hurt in normal flight, per column of
    // the stretch between the first and the last obstacle, and the columns with a passage of at
    // most five rows.
    {
        int solid = 0, narrow = 0, cols = 0;
        // Both ends are included, so level 1 is measured over 457 - 35 + 1 = 423 columns.
        for (int c = sp.target.firstAny; c <= sp.target.lastAny; ++c, ++cols) {
            int best = 0, run = 0;
            for (int r = 2; r <= 13; ++r) {
                bool hurts = g.at(c, r).id == GROUND || g.at(c, r).id == BOX;
                solid += hurts;
                run = hurts ? 0 : run + 1;
                best = std::max(best, run);
            }
            narrow += best <= 5;
        }
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "    crowding: %.2f blocking cells per column, %d columns with a passage of "
                      "5 rows or less\n",
                      double(solid) / cols, narrow);
        o << buf;
    }
    // With the hit box grown by its outline and a 30-degree tilt: how a real bird fares.
    FlightConfig tilted;
    tilted.outline = 0.5;
    // A unit square turned by 30 degrees has a bounding box cos 30 + sin 30 = 0.866 + 0.5 = 1.366
    // wide.
    tilted.scale = 1.366;
    tilted.allowed = wallPickups;
    FlightResult t = checkFlight(g, starts, tilted);
    o << "    tilted hit box (x1.37): "
      << (t.won ? "flies through" : "stuck at column " + std::to_string(t.furthestColumn))
      << " (informative)\n";
    // Kept out of ok, so a design that fails this check can still be written.
    rep.tiltedOk = t.won;
    rep.text = o.str();
    return rep;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--check") {
        bool ok = true;
        for (const LevelBrief& sp : briefs()) {
            std::string text = readFile(std::string(argv[2]) + "/" + sp.file);
            Grid g;
            if (!fromLevelString(text, g)) {
                std::cerr << sp.file << ": not a level string\n";
                // The remaining files are still checked, so one run reports on all levels; the
                // exit code is 1 if any of them failed.
                ok = false;
                continue;
            }
            // The length is included here, unlike during tuning.
            std::string diff = compareStats(sp.target, computeStats(g));
            FlightReport fr = fly(g, sp);
            std::cout << sp.file << ": figures " << (diff.empty() ? "match" : "DIFFER:\n" + diff)
                      << (fr.ok ? "" : "; FLIGHT CHECK FAILED") << "\n"
                      << fr.text;
            ok = ok && diff.empty() && fr.ok;
        }
        return ok ? 0 : 1;
    }
    if (argc != 2) {
        std::cerr << "usage: levelgen <out-dir> | levelgen --check <dir>\n";
        return 2;
    }
    bool allOk = true;
    const char* only = std::getenv("LEVELGEN_ONLY");  // a file name: design just that level
    for (const LevelBrief& sp : briefs()) {
        // The value must equal the file name, such as level2.txt. Skipped levels are not written
        // and do not affect the exit code.
        if (only && std::string(only) != sp.file) continue;
        // The first design that passes every required check is kept; the search goes on for a
        // while for one that also passes with the tilted hit box, and takes it if found.
        std::string chosen, report;
        uint64_t chosenSeed = 0;
        int sinceFirst = 0;
        for (int attempt = 0; attempt < 300 && sinceFirst < 60; ++attempt) {
            // Counted at the top of the loop, so attempts that fail later also use up the 60 extra
            // tries after the first success.
            if (!chosen.empty()) ++sinceFirst;
            // Consecutive seeds make each attempt repeatable on its own; the one that was kept is
            // printed at the end.
            uint64_t seed = sp.seed + static_cast<uint64_t>(attempt);
            Designer d(sp, seed);
            d.terrain();
            d.pickups();
            bool fl = d.floating();
            // boxes() is not run when the ledges did not fit.
            if (!fl || !d.boxes()) continue;
            if (!tune(d)) continue;
            Grid g = render(d.p, sp);
            // Compares all figures, including the length and empty count that the tuner did not
            // look at.
            std::string diff = compareStats(sp.target, computeStats(g));
            if (!diff.empty()) {
                std::cerr << sp.file << ": figures differ\n" << diff;
                continue;
            }
            FlightReport fr = fly(g, sp);
            if (!fr.ok) {
                std::cerr << sp.file << " seed " << std::hex << seed << std::dec
                          << ": rejected by the flight check\n";
                continue;
            }
            // A later design replaces the first one when it passes the tilted check as well;
            // otherwise the first stays.
            if (chosen.empty() || fr.tiltedOk) {
                chosen = toLevelString(g);
                report = fr.text;
                chosenSeed = seed;
            }
            if (fr.tiltedOk) break;
        }
        if (chosen.empty()) {
            std::cerr << sp.file << ": no design passed\n";
            allOk = false;
            continue;
        }
        // Opened after the search has succeeded, so a level without a passing design leaves an
        // existing file untouched. Binary mode writes the characters unchanged on every platform.
        std::ofstream out(std::string(argv[1]) + "/" + sp.file, std::ios::binary);
        out << chosen;
        std::cout << sp.file << ": seed " << std::hex << chosenSeed << std::dec << ", "
                  << chosen.size() << " characters, figures match\n"
                  << report;
    }
    return allOk ? 0 : 1;
}
