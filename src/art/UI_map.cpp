#include "art/UI_map.hpp"

#include <string>

#include "runtime/Runtime.hpp"

// Group init
FrameTable UI_map::SkillBarMap;
FrameTable UI_map::HelpFingerMap;
FrameTable UI_map::HelpFingerLabelMap;
FrameTable UI_map::HelpFingerDirectMap;
FrameTable UI_map::HelpFingerPushMap;
FrameTable UI_map::OtherGamesIconMap;
FrameTable UI_map::PlayBtnMap;
FrameTable UI_map::heroMap;
FrameTable UI_map::feathersMap;
FrameTable UI_map::effectsMap;
FrameTable UI_map::showScoreMap;
FrameTable UI_map::LevelBgMap;
FrameTable UI_map::LevelLabelMap;
FrameTable UI_map::LevelNumbersMap;
FrameTable UI_map::LevelTitlesMap;
FrameTable UI_map::LevelStarsMap;
FrameTable UI_map::LevelLockMap;
FrameTable UI_map::LevelBoardTMap;
FrameTable UI_map::groundMap;
FrameTable UI_map::boxMap;
FrameTable UI_map::grassMap;
FrameTable UI_map::goodsMap;
FrameTable UI_map::selectBtnsMap;
FrameTable UI_map::btnsIconMap;
FrameTable UI_map::btnsIcon2Map;
FrameTable UI_map::btnsIcon3Map;
FrameTable UI_map::ghostBtnMap;
// Group initPMap
FrameTable UI_map::P_C_LabelMap;
FrameTable UI_map::P_Btns01Map;
FrameTable UI_map::P_Btns02Map;
FrameTable UI_map::P_Numbers01Map;
FrameTable UI_map::P_Numbers02Map;
FrameTable UI_map::P_I_BtnsDir01Map;
FrameTable UI_map::P_I_IconMap;
// Group initUpdaterMap
FrameTable UI_map::UP_Btn01Map;

rt::PicturePtr UI_map::SKIN1;
rt::PicturePtr UI_map::SKIN2;

// The tables above are defined earlier in this file, so their addresses are ready here.
std::vector<FrameTableRef> UI_map::AllMap{FrameTableRef(UI_map::groundMap),
                                          FrameTableRef(UI_map::boxMap),
                                          FrameTableRef(UI_map::goodsMap)};

rt::PicturePtr UI_map::SkillBarDate, UI_map::HelpFingerDate, UI_map::HelpFingerLabelDate,
    UI_map::HelpFingerDirectDate, UI_map::HelpFingerPushDate, UI_map::OtherGamesIconDate,
    UI_map::PlayBtnDate, UI_map::heroDate, UI_map::feathersDate, UI_map::effectsDate,
    UI_map::showScoreDate, UI_map::LevelBgDate, UI_map::LevelLabelDate, UI_map::LevelNumbersDate,
    UI_map::LevelTitlesDate, UI_map::LevelStarsDate, UI_map::LevelLockDate, UI_map::LevelBoardTDate,
    UI_map::groundDate, UI_map::boxDate, UI_map::grassDate, UI_map::goodsDate,
    UI_map::selectBtnsDate, UI_map::btnsIconDate, UI_map::btnsIcon2Date, UI_map::btnsIcon3Date,
    UI_map::ghostBtnDate;
rt::PicturePtr UI_map::P_C_LabelDate, UI_map::P_Btns01Date, UI_map::P_Btns02Date,
    UI_map::P_Numbers01Date, UI_map::P_Numbers02Date, UI_map::P_I_BtnsDir01Date,
    UI_map::P_I_IconDate;
rt::PicturePtr UI_map::UP_Btn01Date;
bool UI_map::sheetsLoaded = false;

// One sheet and the table cut from it.
struct UI_map::SheetSpec {
    FrameTable* table;
    rt::PicturePtr* sheet;
    const char* resource;
    int cols, rows, w, h;
};

// In the order the groups slice them.
const std::vector<UI_map::SheetSpec>& UI_map::specs(Group g) {
    static const std::vector<SheetSpec> init{
        {&SkillBarMap, &SkillBarDate, "IMA_Skill_Bar", 3, 2, 70, 32},
        {&HelpFingerMap, &HelpFingerDate, "IMA_Finger", 2, 1, 105, 105},
        {&HelpFingerLabelMap, &HelpFingerLabelDate, "IMA_Finger_Label", 2, 1, 200, 25},
        {&HelpFingerDirectMap, &HelpFingerDirectDate, "IMA_Finger_Direct", 2, 1, 25, 35},
        {&HelpFingerPushMap, &HelpFingerPushDate, "IMA_Finger_Push", 15, 1, 35, 35},
        {&OtherGamesIconMap, &OtherGamesIconDate, "IMA_OtherGamesIcon", 4, 1, 108, 130},
        {&PlayBtnMap, &PlayBtnDate, "IMA_PlayBtn", 2, 4, 100, 125},
        {&heroMap, &heroDate, "IMA_HERO", 12, 8, 60, 60},
        {&feathersMap, &feathersDate, "IMA_FEATHERS", 1, 1, 11, 11},
        {&effectsMap, &effectsDate, "IMA_EFFECTS", 12, 2, 180, 100},
        {&showScoreMap, &showScoreDate, "IMA_ShowScore", 15, 1, 40, 45},
        {&LevelBgMap, &LevelBgDate, "Level_Mask", 2, 1, 215, 275},
        {&LevelLabelMap, &LevelLabelDate, "Level_Label", 2, 3, 128, 116},
        {&LevelNumbersMap, &LevelNumbersDate, "IMA_Level_Numbers", 10, 2, 35, 35},
        {&LevelTitlesMap, &LevelTitlesDate, "IMA_Level_Title", 3, 1, 180, 60},
        {&LevelStarsMap, &LevelStarsDate, "IMA_Level_Star", 2, 2, 30, 30},
        {&LevelLockMap, &LevelLockDate, "IMA_Level_lock", 1, 1, 80, 110},
        {&LevelBoardTMap, &LevelBoardTDate, "IMA_LevelBoard_Title", 1, 2, 150, 50},
        {&groundMap, &groundDate, "IMA_GROUND", 25, 3, 20, 20},
        {&boxMap, &boxDate, "IMA_BOX", 3, 5, 20, 20},
        {&grassMap, &grassDate, "IMA_GRASS", 10, 4, 20, 30},
        {&goodsMap, &goodsDate, "IMA_GOODS", 15, 5, 20, 20},
        {&selectBtnsMap, &selectBtnsDate, "IMA_ELECTMODE_BTN", 2, 5, 150, 50},
        {&btnsIconMap, &btnsIconDate, "IMA_BTN_ICON", 2, 4, 50, 50},
        {&btnsIcon2Map, &btnsIcon2Date, "IMA_BTN_ICON2", 4, 2, 50, 50},
        {&btnsIcon3Map, &btnsIcon3Date, "IMA_BTN_ICON3", 2, 1, 90, 40},
        {&ghostBtnMap, &ghostBtnDate, "IMA_GhostBtn", 4, 1, 50, 50},
    };
    static const std::vector<SheetSpec> pmap{
        {&P_C_LabelMap, &P_C_LabelDate, "IMA_PC_Label", 1, 3, 300, 30},
        {&P_Btns01Map, &P_Btns01Date, "IMA_P_Btns01", 2, 2, 60, 40},
        {&P_Btns02Map, &P_Btns02Date, "IMA_P_Btns02", 2, 2, 80, 50},
        {&P_Numbers01Map, &P_Numbers01Date, "IMA_P_Numbers01", 10, 2, 17, 17},
        {&P_Numbers02Map, &P_Numbers02Date, "IMA_P_Numbers02", 10, 1, 25, 25},
        {&P_I_BtnsDir01Map, &P_I_BtnsDir01Date, "IMA_PI_BtnsDir01", 2, 2, 40, 40},
        {&P_I_IconMap, &P_I_IconDate, "IMA_PI_Icon", 4, 1, 40, 60},
    };
    static const std::vector<SheetSpec> updater{
        {&UP_Btn01Map, &UP_Btn01Date, "IMA_Updater_Btn01", 2, 3, 75, 35},
    };
    switch (g) {
        case GroupPMap:
            return pmap;
        case GroupUpdater:
            return updater;
        default:
            return init;
    }
}

// Cell [c][r] is a new w x h picture holding a plain copy (alpha included) of the sheet's
// rectangle at (c * w, r * h); only the grid's area of the sheet is read. A sheet smaller than
// its grid (a missing resource's stand-in) leaves the uncovered part of its cells transparent.
// Cells and sheets are deferred pictures: their sizes are there at once, their pixels are made
// (and the sheet decoded) when a cell is first drawn or read, so start-up decodes none of this.
void UI_map::slice(const SheetSpec& s) {
    const rt::PicturePtr sheet = *s.sheet;
    s.table->clear();  // slicing again replaces the cells, never appends
    for (int c = 0; c < s.cols; ++c) {
        FrameColumn column;
        column.reserve(s.rows);
        for (int r = 0; r < s.rows; ++r) {
            rt::Rect area{double(c * s.w), double(r * s.h), double(s.w), double(s.h)};
            column.push_back(rt::Picture::deferred(s.w, s.h, [sheet, area](rt::Picture& cell) {
                if (sheet) cell.copyPixels(*sheet, area, rt::Point{0, 0});
            }));
        }
        s.table->push_back(std::move(column));
    }
}

void UI_map::loadSheets() {
    if (sheetsLoaded) return;
    sheetsLoaded = true;
    auto& res = rt::Runtime::get().resources();
    for (Group g : {GroupInit, GroupPMap, GroupUpdater})
        for (const auto& s : specs(g)) {
            std::string name = s.resource;
            *s.sheet =
                rt::Picture::deferred(s.cols * s.w, s.rows * s.h, [name](rt::Picture& sheet) {
                    if (!rt::Runtime::exists()) return;
                    auto art = rt::Runtime::get().resources().decode(name);
                    sheet.copyPixels(*art, art->rect(), rt::Point{0, 0});
                });
        }
    SKIN1 = res.picture("SKIN_01");
    SKIN2 = res.picture("SKIN_02");
}

void UI_map::init() {
    loadSheets();
    for (const auto& s : specs(GroupInit)) slice(s);
}

void UI_map::initPMap() {
    // The skill bar may need the shop's digits before the shop first shows: cut them once.
    if (!P_Numbers01Map.empty()) return;
    loadSheets();
    for (const auto& s : specs(GroupPMap)) slice(s);
}

void UI_map::initUpdaterMap() {
    loadSheets();
    for (const auto& s : specs(GroupUpdater)) slice(s);
}

void UI_map::deleteUpdaterMap() {
    // The entries stay; nothing shows them once the dialogs that used them are gone.
    for (auto& column : UP_Btn01Map)
        for (auto& cell : column)
            if (cell) cell->dispose();
}

void UI_map::unload() {
    for (Group g : {GroupInit, GroupPMap, GroupUpdater})
        for (const auto& s : specs(g)) {
            s.table->clear();
            s.sheet->reset();
        }
    SKIN1.reset();
    SKIN2.reset();
    sheetsLoaded = false;
}
