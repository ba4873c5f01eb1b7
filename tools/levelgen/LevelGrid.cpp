/*
 * Converts a level grid to and from comma-separated text, and measures a grid so that two can be
 * compared. The writer and the reader share one layout: width, height, then three numbers per
 * cell, column by column from the top. The statistics come from a single pass over the columns
 * that builds on the two edge-thickness helpers, and the comparison turns two such results into a
 * readable list of differences.
 */
#include "LevelGrid.hpp"

#include <sstream>

namespace levelgen {

std::string toLevelString(const Grid& g) {
    std::string s = std::to_string(W) + "," + std::to_string(H);
    for (int c = 0; c < W; ++c)
        for (int r = 0; r < H; ++r) {
            const Cell& x = g.at(c, r);
            s += "," + std::to_string(x.id) + "," + std::to_string(x.fx) + "," +
                 std::to_string(x.fy);
        }
    return s;
}

// Parses everything into a flat list first and writes to g only after the size checks pass, so a
// failed call leaves the grid untouched. Ids and picture numbers are not range-checked.
bool fromLevelString(const std::string& text, Grid& g) {
    std::vector<int> v;
    std::size_t i = 0;
    // The <= gives a trailing comma one more round: for "1," i becomes 2, the text's size, and the
    // empty token there is rejected. Empty text fails the same way.
    while (i <= text.size()) {
        std::size_t j = text.find(',', i);
        if (j == std::string::npos) j = text.size();
        std::string tok = text.substr(i, j - i);
        if (tok.empty()) return false;
        std::size_t used = 0;
        try {
            v.push_back(std::stoi(tok, &used));
        } catch (...) {
            return false;
        }
        // stoi stops quietly at the first character it cannot use, so "12x" would pass as 12
        // without this test.
        if (used != tok.size()) return false;
        i = j + 1;
    }
    // The count is tested first, which guarantees that v[0] and v[1] exist when they are read.
    if (v.size() != 2 + 3u * W * H || v[0] != W || v[1] != H) return false;
    for (int c = 0; c < W; ++c)
        for (int r = 0; r < H; ++r) {
            // Must mirror the writer's order: H cells of three numbers per column, after the two
            // sizes. Cell (1, 0) therefore starts at 2 + 3 * H.
            std::size_t k = 2 + 3u * (H * c + r);
            g.at(c, r) = Cell{v[k], v[k + 1], v[k + 2]};
        }
    return true;
}

// Length of the unbroken ground run from row 0; H for a solid column.
int topThickness(const Grid& g, int c) {
    int t = 0;
    while (t < H && g.at(c, t).id == GROUND) ++t;
    return t;
}

int bottomThickness(const Grid& g, int c) {
    int b = 0;
    while (b < H && g.at(c, H - 1 - b).id == GROUND) ++b;
    return b;
}

// Serialises the whole grid just to measure it when withLength is set; otherwise length keeps its
// default.
Stats computeStats(const Grid& g, bool withLength) {
    Stats s;
    if (withLength) s.length = static_cast<long>(toLevelString(g).size());
    for (int c = 0; c < W; ++c) {
        int t = topThickness(g, c), b = bottomThickness(g, c);
        if (t == H) b = 0;  // a column of solid ground counts once, from the top
        s.topMin = std::min(s.topMin, t);
        s.topMax = std::max(s.topMax, t);
        s.botMin = std::min(s.botMin, b);
        s.botMax = std::max(s.botMax, b);
        int groundHere = 0, boxesHere = 0, floatHere = 0;
        bool any = false, closed = true, groundOnlyClosed = true;
        for (int r = 0; r < H; ++r) {
            const Cell& x = g.at(c, r);
            switch (x.id) {
                case EMPTY:
                    ++s.empty;
                    break;
                case GROUND:
                    ++s.ground;
                    ++groundHere;
                    if (x.fx != 0 || x.fy != 0) s.groundPicturesZero = false;
                    // Ground attached to neither edge. With ground in rows 0, 1 and 5 and in the
                    // last two rows, t and b are both 2 and only row 5 counts.
                    if (r >= t && r < H - b) ++floatHere;
                    break;
                case BOX:
                    ++s.box;
                    ++boxesHere;
                    s.boxPictures.insert({x.fx, x.fy});
                    s.boxRowMin = std::min(s.boxRowMin, r);
                    s.boxRowMax = std::max(s.boxRowMax, r);
                    break;
                case PICKUP:
                    ++s.pickup;
                    // Guards the array index; other values, negative ones included, go to a
                    // separate counter.
                    if (x.fy >= 0 && x.fy <= 2)
                        ++s.pickupsByFY[x.fy];
                    else
                        ++s.pickupsOtherFY;
                    if (x.fx != 0) s.pickupFxZero = false;
                    s.pickupRows.insert(r);
                    // Columns are visited in ascending order, so the first hit is the minimum and
                    // the latest is the maximum.
                    if (s.pickupColMin < 0) s.pickupColMin = c;
                    s.pickupColMax = c;
                    break;
                default:
                    break;
            }
            if ((r < 2 || r > 13) && x.id != GROUND) s.borderRowsGround = false;
            if (r >= 2 && r <= 13) {
                if (x.id != EMPTY) any = true;
                // Boxes close a column as ground does, but a single pickup or empty cell in rows 2
                // to 13 opens it.
                if (x.id != GROUND && x.id != BOX) closed = false;
                if (x.id != GROUND) groundOnlyClosed = false;
            }
            if (r > 0 && x.id == GROUND && g.at(c, r - 1).id == EMPTY) ++s.groundEmptyAbove;
        }
        // Boxes and pickups count as free here; only ground takes space away.
        s.minFree = std::min(s.minFree, H - groundHere);
        s.floatingCells += floatHere;
        if (floatHere) ++s.floatingCols;
        if (any) {
            if (s.firstAny < 0) s.firstAny = c;
            s.lastAny = c;
        }
        if (boxesHere) {
            if (s.boxColMin < 0) s.boxColMin = c;
            s.boxColMax = c;
            ++s.boxCols;
        }
        s.maxBoxesInCol = std::max(s.maxBoxesInCol, boxesHere);
        if (closed) ++s.closedCols;
        if (groundOnlyClosed) s.closedByGroundAlone = true;
    }
    return s;
}

// Treats a as the wanted result and b as the actual one; an empty string means no difference. Both
// need the same withLength setting, or a measured length is compared with a default.
std::string compareStats(const Stats& a, const Stats& b) {
    std::ostringstream o;
    auto cmp = [&](const char* name, long x, long y) {
        if (x != y) o << "  " << name << ": want " << x << ", got " << y << "\n";
    };
    cmp("length", a.length, b.length);
    cmp("empty", a.empty, b.empty);
    cmp("ground", a.ground, b.ground);
    cmp("box", a.box, b.box);
    cmp("pickup", a.pickup, b.pickup);
    if (a.boxPictures != b.boxPictures) o << "  box pictures differ\n";
    for (int i = 0; i < 3; ++i) cmp("pickups by FY", a.pickupsByFY[i], b.pickupsByFY[i]);
    cmp("pickups other FY", a.pickupsOtherFY, b.pickupsOtherFY);
    cmp("top min", a.topMin, b.topMin);
    cmp("top max", a.topMax, b.topMax);
    cmp("bottom min", a.botMin, b.botMin);
    cmp("bottom max", a.botMax, b.botMax);
    cmp("min free", a.minFree, b.minFree);
    cmp("floating cells", a.floatingCells, b.floatingCells);
    cmp("floating cols", a.floatingCols, b.floatingCols);
    cmp("first any", a.firstAny, b.firstAny);
    cmp("last any", a.lastAny, b.lastAny);
    cmp("box row min", a.boxRowMin, b.boxRowMin);
    cmp("box row max", a.boxRowMax, b.boxRowMax);
    cmp("box col min", a.boxColMin, b.boxColMin);
    cmp("box col max", a.boxColMax, b.boxColMax);
    cmp("box cols", a.boxCols, b.boxCols);
    cmp("max boxes in col", a.maxBoxesInCol, b.maxBoxesInCol);
    cmp("closed cols", a.closedCols, b.closedCols);
    if (a.pickupRows != b.pickupRows) o << "  pickup rows differ\n";
    cmp("pickup col min", a.pickupColMin, b.pickupColMin);
    cmp("pickup col max", a.pickupColMax, b.pickupColMax);
    cmp("ground with empty above", a.groundEmptyAbove, b.groundEmptyAbove);
    // Flags are converted to long, so they print as 1 or 0.
    cmp("border rows ground", a.borderRowsGround, b.borderRowsGround);
    cmp("ground pictures zero", a.groundPicturesZero, b.groundPicturesZero);
    cmp("pickup FX zero", a.pickupFxZero, b.pickupFxZero);
    cmp("closed by ground alone", a.closedByGroundAlone, b.closedByGroundAlone);
    return o.str();
}

}  // namespace levelgen
