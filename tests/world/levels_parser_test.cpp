// The level string parser and writer: placement, the completion events, the round trip, and
// what a malformed string gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "world/GameMapBase.hpp"
#include "world/Levels.hpp"
#include "world/MapMathEvents.hpp"
#include "world/Map_Math.hpp"

namespace {

// Parses through the event, the way the runs do, and checks the grid arrived before returning.
LevelGrid parseByEvent(const std::string& text) {
    rt::EventDispatcher target;
    LevelGrid got;
    int calls = 0;
    // The handler captures got and calls by reference, so it relies on target going out of scope
    // with them when this function returns.
    target.on(MapMathEvents::INFO_ARRAY_COMPLETE, [&](rt::Event& e) {
        // A reference dynamic_cast throws std::bad_cast for an event of another type, so a wrong
        // event fails the test instead of being read as a grid.
        auto& me = dynamic_cast<MapMathEvents&>(e);
        got = me.mapInfoArray;
        ++calls;
    });
    Map_Math::StringToMap(text, target);
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value; with no event, got is returned as it was default-built.
    EXPECT_EQ(calls, 1) << "the grid must be delivered once, before StringToMap returns";
    return got;
}

// A stand-in for a placed map tile: what the writer reads from one.
struct Tile {
    // Filled by position, so {1, 2, 4} is kind 1 with feature column 2 and row 4, the same order
    // as a triple in the level text.
    int kind, column, row;
    int ValueID() const { return kind; }
    struct Point {
        int x, y;
    };
    Point FeatureID() const { return {column, row}; }
};

// Takes the tiles as a template parameter so that one helper serves plain tiles, shared pointers
// to tiles and real map tiles.
std::string writeByEvent(const auto& tiles) {
    rt::EventDispatcher target;
    std::string got;
    int calls = 0;
    target.on(MapMathEvents::INFO_STRING_COMPLETE, [&](rt::Event& e) {
        got = dynamic_cast<MapMathEvents&>(e).mapInfoString;
        ++calls;
    });
    Map_Math::MapToString(tiles, target);
    EXPECT_EQ(calls, 1);
    return got;
}

// Reads the k-th triple straight from the text, so the parser can be checked against something
// that does not use it. Tokens 0 and 1 are the grid size, so triple k sits in tokens 2 + 3k to 4 +
// 3k: in "2,3,0,1,2,1,0,4" k = 1 picks tokens 5 to 7, giving 1, 0, 4. A text that ends early gives
// fewer than three values.
std::vector<int> triple(const std::string& text, std::size_t k) {
    std::vector<int> v;
    std::stringstream ss(text);
    std::string tok;
    for (std::size_t i = 0; std::getline(ss, tok, ','); ++i)
        if (i >= 2 + 3 * k && i < 5 + 3 * k) v.push_back(std::stoi(tok));
    return v;
}

}  // namespace

// The size is two columns of three rows, so the fourth triple, -1,0,0, must open column 1. Filling
// row by row would put the second triple, 1,0,4, at g[1][0] instead, which the checks would catch.
TEST(LevelParser, PlacesTriplesColumnByColumn) {
    LevelGrid g = parseByEvent("2,3,0,1,2,1,0,4,2,0,3,-1,0,0,0,2,1,1,1,1");
    ASSERT_EQ(g.size(), 2u);
    ASSERT_EQ(g[0].size(), 3u);
    EXPECT_EQ(g[0][0], (GridInfo{0, 1, 2}));
    EXPECT_EQ(g[0][1], (GridInfo{1, 0, 4}));
    EXPECT_EQ(g[0][2], (GridInfo{2, 0, 3}));
    EXPECT_EQ(g[1][0], (GridInfo{-1, 0, 0}));
    EXPECT_EQ(g[1][1], (GridInfo{0, 2, 1}));
    EXPECT_EQ(g[1][2], (GridInfo{1, 1, 1}));
}

// A grid of one column and two rows needs two triples and the text carries four. The surplus pair
// is dropped without a diagnostic, unlike a shortage, which is reported.
TEST(LevelParser, IgnoresCellsBeyondTheDeclaredSize) {
    testing::internal::CaptureStderr();
    LevelGrid g = parseByEvent("1,2,0,0,0,1,0,0,2,0,1,2,0,2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(g.size(), 1u);
    ASSERT_EQ(g[0].size(), 2u);
    EXPECT_EQ(g[0][1], (GridInfo{1, 0, 0}));
}

TEST(LevelParser, ShippedLevelsAre460By16InColumnMajorOrder) {
    const std::string* levels[] = {&Levels::Level1, &Levels::Level2, &Levels::Level3};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        // Compares addresses, so forLevel must hand out the embedded string itself and not a copy.
        // Its index counts from 0.
        EXPECT_EQ(Levels::forLevel(n), levels[n]);
        testing::internal::CaptureStderr();
        LevelGrid g = parseByEvent(*levels[n]);
        // The capture is ended before the first ASSERT, which would otherwise return from the test
        // with stderr still redirected.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a shipped level parses cleanly";
        ASSERT_EQ(g.size(), 460u);
        for (const auto& col : g) ASSERT_EQ(col.size(), 16u);
        // grid[1][0] comes from the 17th triple; grid[c][r] from triple 16c + r.
        for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {0, 15}, {230, 7}, {459, 15}}) {
            // For column 230, row 7 this reads triple 16 * 230 + 7 = 3687. The size checks above
            // keep these grid indexes in range.
            auto t = triple(*levels[n], 16u * c + r);
            EXPECT_EQ(g[c][r], (GridInfo{t[0], t[1], t[2]})) << c << "," << r;
        }
    }
    EXPECT_EQ(Levels::forLevel(3), nullptr);
    EXPECT_EQ(Levels::forLevel(-1), nullptr);
}

// The header written is the number of columns, then of rows, here 2,3, followed by the cells
// column by column. An empty tile still takes a full triple, -1,0,0, so that later cells keep
// their position.
TEST(LevelWriter, WritesTilesAndParsesBackTheSame) {
    std::vector<std::vector<Tile>> tiles = {{{0, 0, 0}, {-1, 0, 0}, {1, 2, 4}},
                                            {{2, 0, 1}, {0, 24, 2}, {-1, 0, 0}}};
    std::string text = writeByEvent(tiles);
    EXPECT_EQ(text, "2,3,0,0,0,-1,0,0,1,2,4,2,0,1,0,24,2,-1,0,0");
    // The array holds the cell values without the two size numbers: six cells of three values make
    // 18 entries.
    EXPECT_EQ(Map_Math::GridInfoArray,
              (std::vector<int32_t>{0, 0, 0, -1, 0, 0, 1, 2, 4, 2, 0, 1, 0, 24, 2, -1, 0, 0}));
    LevelGrid g = parseByEvent(text);
    for (std::size_t c = 0; c < tiles.size(); ++c)
        for (std::size_t r = 0; r < tiles[c].size(); ++r)
            EXPECT_EQ(g[c][r], (GridInfo{tiles[c][r].kind, tiles[c][r].column, tiles[c][r].row}));
}

TEST(LevelWriter, PointerTilesAndMissingTilesWriteAsEmpty) {
    std::vector<std::vector<std::shared_ptr<Tile>>> tiles(1);
    tiles[0].push_back(std::make_shared<Tile>(Tile{1, 0, 4}));
    tiles[0].push_back(nullptr);
    // The null pointer keeps its slot, so the header still says two rows and the cell is written
    // as -1,0,0.
    EXPECT_EQ(writeByEvent(tiles), "1,2,1,0,4,-1,0,0");
    // GridInfoArray is emptied by each call, not appended to.
    EXPECT_EQ(Map_Math::GridInfoArray.size(), 6u);
}

// The comparison is on the exact text, so the shipped strings must already be in the writer's own
// form, with no spaces, plus signs or trailing comma.
TEST(LevelWriter, ShippedLevelsRoundTripToTheSameText) {
    for (const std::string* level : {&Levels::Level1, &Levels::Level2, &Levels::Level3}) {
        LevelGrid g = Map_Math::parse(*level);
        std::vector<std::vector<Tile>> tiles;
        for (const auto& col : g) {
            tiles.emplace_back();
            // The cell's ID, FX and FY become the tile's kind, column and row; swapping the last
            // two would change the written text.
            for (const GridInfo& cell : col) tiles.back().push_back({cell.ID, cell.FX, cell.FY});
        }
        EXPECT_EQ(writeByEvent(tiles), *level);
    }
}

// The writer's real input: placed map tiles, held the way the scrollers hold them.
TEST(LevelWriter, PlacedMapTilesWriteTheLevelTheyWereBuiltFrom) {
    // The tiles are built from the parsed values and asked for them again by the writer, so the
    // constructor must keep each cell's kind and feature unchanged for the text to match.
    const LevelGrid g = Map_Math::parse(Levels::Level2);
    std::vector<std::vector<GameMapBasePtr>> tiles;
    for (const auto& col : g) {
        tiles.emplace_back();
        for (const GridInfo& cell : col)
            tiles.back().push_back(std::make_shared<GameMapBase>(cell.ID, cell.FX, cell.FY));
    }
    EXPECT_EQ(writeByEvent(tiles), Levels::Level2);
}

// One row of the table below. The name also becomes the test's name, so it must be unique and made
// of letters, digits or underscores.
struct Malformed {
    const char* name;
    std::string text;
    // The size the grid must end up with, which differs from the declared one where a count is
    // clamped or guessed.
    std::size_t columns, rows;
    std::vector<std::tuple<int, int, GridInfo>> cells;  // expected cells
    std::string diagnostic;                             // part of the one stderr line
};

// Cases print as their name, so test listings stay readable.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

class LevelParserMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(LevelParserMalformed, GivesTheDeclaredGridWithUnreadableCellsEmpty) {
    const Malformed& m = GetParam();
    testing::internal::CaptureStderr();
    // The helper's own check applies here too: malformed text must still deliver exactly one grid.
    LevelGrid g = parseByEvent(m.text);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(g.size(), m.columns);
    // Checked before any cell is indexed, since the listed cells reach the last row and column.
    for (const auto& col : g) ASSERT_EQ(col.size(), m.rows);
    for (const auto& [c, r, cell] : m.cells) EXPECT_EQ(g[c][r], cell) << c << "," << r;
    EXPECT_NE(err.find(m.diagnostic), std::string::npos) << err;
    // Several bad tokens in one text still give a single line, as in the case where both "a" and
    // "b" are unreadable.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
}

const GridInfo E{-1, 0, 0};

// Diagnostics count tokens from 1 and characters from 0: in "2,1,0,0,0,1,x,0" the x is token 7 at
// character 12. One bad token empties its whole cell, and a leading space or plus sign counts as
// bad. Column counts are clamped to 1..10000, so -5 gives 1 and 20000 gives 10000; 100 rows become
// 64. When the width is unreadable it comes from the cells: four triples at two rows each make two
// columns. Empty text gives one column of 16 empty rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelParserMalformed,
    testing::Values(
        Malformed{"TooFewCells",
                  "2,2,0,0,0,1,0,0",
                  2,
                  2,
                  {{0, 0, {0, 0, 0}}, {0, 1, {1, 0, 0}}, {1, 0, E}, {1, 1, E}},
                  "too few cells"},
        Malformed{"HalfATriple", "1,2,0,0,0,1,0", 1, 2, {{0, 0, {0, 0, 0}}, {0, 1, E}}, "token 8"},
        Malformed{"NotAnInteger",
                  "2,1,0,0,0,1,x,0",
                  2,
                  1,
                  {{0, 0, {0, 0, 0}}, {1, 0, E}},
                  "token 7 at character 12 \"x\""},
        Malformed{
            "EmptyToken", "2,1,0,0,0,1,,0", 2, 1, {{1, 0, E}}, "token 7 at character 12 \"\""},
        Malformed{
            "TooLargeForInt32", "2,1,0,0,0,99999999999,0,0", 2, 1, {{1, 0, E}}, "\"99999999999\""},
        Malformed{"SpaceAndPlusSign",
                  "2,1, 0,0,0,+1,0,0",
                  2,
                  1,
                  {{0, 0, E}, {1, 0, E}},
                  "token 3 at character 4"},
        Malformed{"OnlyTheFirstBadTokenIsNamed",
                  "1,2,a,0,0,b,0,0",
                  1,
                  2,
                  {{0, 0, E}, {0, 1, E}},
                  "\"a\""},
        Malformed{
            "NegativeWidthClamped", "-5,1,0,0,0", 1, 1, {{0, 0, {0, 0, 0}}}, "column count -5"},
        Malformed{"HugeWidthClamped",
                  "20000,1,0,0,0",
                  10000,
                  1,
                  {{0, 0, {0, 0, 0}}, {9999, 0, E}},
                  "column count 20000"},
        Malformed{"TallGridClamped",
                  "1,100,2,0,1",
                  1,
                  64,
                  {{0, 0, {2, 0, 1}}, {0, 63, E}},
                  "row count 100"},
        Malformed{"EmptyText", "", 1, 16, {{0, 0, E}, {0, 15, E}}, "token 1 at character 0 \"\""},
        Malformed{"SizeUnreadableGuessedFromCells",
                  "w,2,0,0,0,1,0,0,2,0,1,0,0,0",
                  2,
                  2,
                  {{0, 1, {1, 0, 0}}, {1, 1, {0, 0, 0}}},
                  "\"w\" is not a column count"}),
    [](const auto& info) { return std::string(info.param.name); });
