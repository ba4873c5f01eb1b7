// Cutting the sheets into frame tables.

#include "ArtFixture.hpp"

namespace {

// What one table should look like after slicing. It points to the table instead of copying it, so
// one list made before slicing can be checked for emptiness first and for contents later.
struct Grid {
    const char* name;
    const FrameTable* table;
    int cols, rows, w, h;
};

}  // namespace

using UI_mapTest = ArtTest;

// Compares addresses, because `AllMap` must refer to the tile tables themselves; copies taken now
// would stay empty after slicing. The order is fixed too: 0 is ground, 1 is box, 2 is goods.
TEST_F(UI_mapTest, TablesStartEmptyAndAllMapHoldsTheTileTables) {
    EXPECT_TRUE(UI_map::heroMap.empty());
    ASSERT_EQ(UI_map::AllMap.size(), 3u);
    EXPECT_EQ(&UI_map::AllMap[0].table(), &UI_map::groundMap);
    EXPECT_EQ(&UI_map::AllMap[1].table(), &UI_map::boxMap);
    EXPECT_EQ(&UI_map::AllMap[2].table(), &UI_map::goodsMap);
    for (const auto& t : UI_map::AllMap) EXPECT_TRUE(t.empty());
}

// The tables are filled by three separate calls. After the first two, the groups not yet asked for
// must still be empty, so a table moved to another group by mistake is caught.
TEST_F(UI_mapTest, EachGroupFillsItsOwnTablesWithCellsOfTheirSize) {
    const Grid init[] = {
        {"SkillBar", &UI_map::SkillBarMap, 3, 2, 70, 32},
        {"HelpFinger", &UI_map::HelpFingerMap, 2, 1, 105, 105},
        {"HelpFingerLabel", &UI_map::HelpFingerLabelMap, 2, 1, 200, 25},
        {"HelpFingerDirect", &UI_map::HelpFingerDirectMap, 2, 1, 25, 35},
        {"HelpFingerPush", &UI_map::HelpFingerPushMap, 15, 1, 35, 35},
        {"OtherGamesIcon", &UI_map::OtherGamesIconMap, 4, 1, 108, 130},
        {"PlayBtn", &UI_map::PlayBtnMap, 2, 4, 100, 125},
        {"hero", &UI_map::heroMap, 12, 8, 60, 60},
        {"feathers", &UI_map::feathersMap, 1, 1, 11, 11},
        {"effects", &UI_map::effectsMap, 12, 2, 180, 100},
        {"showScore", &UI_map::showScoreMap, 15, 1, 40, 45},
        {"LevelBg", &UI_map::LevelBgMap, 2, 1, 215, 275},
        {"LevelLabel", &UI_map::LevelLabelMap, 2, 3, 128, 116},
        {"LevelNumbers", &UI_map::LevelNumbersMap, 10, 2, 35, 35},
        {"LevelTitles", &UI_map::LevelTitlesMap, 3, 1, 180, 60},
        {"LevelStars", &UI_map::LevelStarsMap, 2, 2, 30, 30},
        {"LevelLock", &UI_map::LevelLockMap, 1, 1, 80, 110},
        {"LevelBoardT", &UI_map::LevelBoardTMap, 1, 2, 150, 50},
        {"ground", &UI_map::groundMap, 25, 3, 20, 20},
        {"box", &UI_map::boxMap, 3, 5, 20, 20},
        {"grass", &UI_map::grassMap, 10, 4, 20, 30},
        {"goods", &UI_map::goodsMap, 15, 5, 20, 20},
        {"selectBtns", &UI_map::selectBtnsMap, 2, 5, 150, 50},
        {"btnsIcon", &UI_map::btnsIconMap, 2, 4, 50, 50},
        {"btnsIcon2", &UI_map::btnsIcon2Map, 4, 2, 50, 50},
        {"btnsIcon3", &UI_map::btnsIcon3Map, 2, 1, 90, 40},
    };
    const Grid pmap[] = {
        {"P_C_Label", &UI_map::P_C_LabelMap, 1, 3, 300, 30},
        {"P_Btns01", &UI_map::P_Btns01Map, 2, 2, 60, 40},
        {"P_Btns02", &UI_map::P_Btns02Map, 2, 2, 80, 50},
        {"P_Numbers01", &UI_map::P_Numbers01Map, 10, 2, 17, 17},
        {"P_Numbers02", &UI_map::P_Numbers02Map, 10, 1, 25, 25},
        {"P_I_BtnsDir01", &UI_map::P_I_BtnsDir01Map, 2, 2, 40, 40},
        {"P_I_Icon", &UI_map::P_I_IconMap, 4, 1, 40, 60},
    };
    const Grid updater[] = {{"UP_Btn01", &UI_map::UP_Btn01Map, 2, 3, 75, 35}};

    // Tables are indexed by column first, then row. A failed ASSERT leaves only this lambda, so
    // the remaining tables are still checked, and the trace names the one that failed.
    auto check = [](const Grid& g) {
        SCOPED_TRACE(g.name);
        ASSERT_EQ(g.table->size(), size_t(g.cols));
        for (const auto& col : *g.table) {
            ASSERT_EQ(col.size(), size_t(g.rows));
            for (const auto& cell : col) {
                ASSERT_TRUE(cell);
                EXPECT_EQ(cell->width(), g.w);
                EXPECT_EQ(cell->height(), g.h);
            }
        }
    };
    auto empty = [](const Grid& g) { EXPECT_TRUE(g.table->empty()) << g.name; };

    UI_map::init();
    for (const auto& g : init) check(g);
    for (const auto& g : pmap) empty(g);
    for (const auto& g : updater) empty(g);
    ASSERT_TRUE(UI_map::SKIN1 && UI_map::SKIN2);
    EXPECT_EQ(UI_map::SKIN1->width(), 5);
    EXPECT_EQ(UI_map::SKIN1->height(), 20);
    EXPECT_EQ(UI_map::SKIN2->width(), 5);
    EXPECT_EQ(UI_map::SKIN2->height(), 5);

    UI_map::initPMap();
    for (const auto& g : pmap) check(g);
    for (const auto& g : updater) empty(g);
    // The skill bar and the shop both ask for the shop's tables: they are cut once.
    UI_map::initPMap();
    // A second slicing that appended to the tables would show up as doubled counts, for example 4
    // columns in P_Btns01 instead of 2.
    for (const auto& g : pmap) check(g);

    UI_map::initUpdaterMap();
    for (const auto& g : updater) check(g);
    // Asking for a picture that does not exist is recorded in `missing()`, so an empty list
    // confirms the names used by all three calls.
    EXPECT_TRUE(runtime().resources().missing().empty());
}

TEST_F(UI_mapTest, CellHoldsAPlainCopyOfItsRectangleOfTheSheet) {
    UI_map::init();
    auto sheet = runtime().resources().picture("IMA_Level_Numbers");
    const auto& cell = UI_map::LevelNumbersMap[3][1];
    int differing = 0, opaque = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 35; ++x) {
            // Column 3, row 1 of a grid of 35 x 35 cells starts at (3 x 35, 1 x 35) = (105, 35) in
            // the sheet.
            uint32_t want = sheet->getPixel32(105 + x, 35 + y);
            if (cell->getPixel32(x, y) != want) ++differing;
            if ((want >> 24) == 0xFF) ++opaque;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(opaque, 20);  // the digit is really there, not an empty corner
    // A neighbouring cell holds other pixels.
    int same = 0;
    // Guards against a slicer that ignores the column: it would give both cells the same pixels,
    // and the comparison with the sheet alone would not show that for every column.
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 35; ++x)
            if (UI_map::LevelNumbersMap[4][1]->getPixel32(x, y) == cell->getPixel32(x, y)) ++same;
    EXPECT_LT(same, 35 * 35);
}

// Slicing decodes nothing: a cell's pixels (and its sheet) are made when it is first drawn.
TEST_F(UI_mapTest, CellsAreMadeWhenFirstUsed) {
    UI_map::init();
    EXPECT_TRUE(UI_map::heroMap[3][2]->pending());
    // The size is known without making the pixels, so layout code can measure a cell while it is
    // still pending.
    EXPECT_EQ(UI_map::heroMap[3][2]->width(), 60);
    auto into = rt::Picture::create(60, 60, true, 0);
    into->draw(*UI_map::heroMap[3][2]);
    EXPECT_FALSE(UI_map::heroMap[3][2]->pending());
    // Drawing one cell must not make its neighbours, even though they are cut from the same sheet.
    EXPECT_TRUE(UI_map::heroMap[4][2]->pending());
}

// The indices are table, column, row, and each check takes the last cell of its table: ground is
// 25 x 3, box 3 x 5 and goods 15 x 5. Equality here means the same picture object, not equal
// pixels.
TEST_F(UI_mapTest, AllMapSeesTheSlicedTileTables) {
    UI_map::init();
    EXPECT_EQ(UI_map::AllMap[1][2][4], UI_map::boxMap[2][4]);
    EXPECT_EQ(UI_map::AllMap[0][24][2], UI_map::groundMap[24][2]);
    EXPECT_EQ(UI_map::AllMap[2][14][4], UI_map::goodsMap[14][4]);
    EXPECT_EQ(UI_map::AllMap[1].size(), 3u);
}

// Deleting disposes the pictures but keeps the table's shape of 2 columns by 3 rows, so code that
// still indexes it finds disposed cells, not a missing entry.
TEST_F(UI_mapTest, DeletingTheUpdaterCellsLeavesEveryOtherTableDrawing) {
    UI_map::init();
    UI_map::initPMap();
    UI_map::initUpdaterMap();
    UI_map::deleteUpdaterMap();
    ASSERT_EQ(UI_map::UP_Btn01Map.size(), 2u);
    for (const auto& col : UI_map::UP_Btn01Map) {
        ASSERT_EQ(col.size(), 3u);
        for (const auto& cell : col) EXPECT_TRUE(cell->disposed());
    }
    EXPECT_FALSE(UI_map::btnsIconMap[0][0]->disposed());
    EXPECT_EQ(UI_map::P_Btns02Map[1][1]->width(), 80);
    EXPECT_EQ(UI_map::heroMap[11][7]->height(), 60);
}

// Slicing copies pictures once; later looks are shared by reference.
TEST_F(UI_mapTest, CellsAreSeparatePicturesNotViewsOfTheSheet) {
    UI_map::init();
    // Read before the sheet is painted over, so it holds the original pixel. A cell that was a
    // view of the sheet would read opaque green afterwards.
    auto before = UI_map::feathersMap[0][0]->getPixel32(5, 5);
    auto again = runtime().resources().picture("IMA_FEATHERS");
    again->fillRect(again->rect(), 0xFF00FF00);
    EXPECT_EQ(UI_map::feathersMap[0][0]->getPixel32(5, 5), before);
    EXPECT_NE(UI_map::heroMap[0][0], UI_map::heroMap[1][0]);
}
