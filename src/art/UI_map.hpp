#pragma once
// The art sheets and the frame tables cut from them. Every animated or two-look picture of the
// game (wing beats, tiles, digits, stars, buttons, tutorial pieces) is a cell of one of these
// tables; widgets show cells by reference, so changing a look never copies pixels.
//
// A frame table is indexed [column][row]; its size() is its number of columns.
//
// Lifecycle: the sheets (and SKIN1, SKIN2) are read from their resources when UI_map is first
// used, that is, by the first of init(), initPMap(), initUpdaterMap() or loadSheets(). Each
// slicing operation fills its group's tables afresh, so calling it again gives the same tables:
// the root calls init(), the coin shop initPMap(), the update dialogs initUpdaterMap() and,
// when they close for good, deleteUpdaterMap(). The root's teardown calls unload().

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/Picture.hpp"

using FrameColumn = std::vector<rt::PicturePtr>;
using FrameTable = std::vector<FrameColumn>;

// One entry of UI_map::AllMap: a reference to a frame table that indexes like the table
// itself, so AllMap[kind][column][row] reads the same cell as the table's own member.
class FrameTableRef {
  public:
    explicit FrameTableRef(FrameTable& table) : table_(&table) {}
    FrameColumn& operator[](std::size_t column) const { return (*table_)[column]; }
    std::size_t size() const { return table_->size(); }
    bool empty() const { return table_->empty(); }
    FrameTable& table() const { return *table_; }
    operator FrameTable&() const { return *table_; }
    FrameTable::iterator begin() const { return table_->begin(); }
    FrameTable::iterator end() const { return table_->end(); }

  private:
    FrameTable* table_;
};

class UI_map {
  public:
    // Group init
    static FrameTable SkillBarMap;          // "IMA_Skill_Bar" 3 x 2 of 70 x 32
    static FrameTable HelpFingerMap;        // "IMA_Finger" 2 x 1 of 105 x 105
    static FrameTable HelpFingerLabelMap;   // "IMA_Finger_Label" 2 x 1 of 200 x 25
    static FrameTable HelpFingerDirectMap;  // "IMA_Finger_Direct" 2 x 1 of 25 x 35
    static FrameTable HelpFingerPushMap;    // "IMA_Finger_Push" 15 x 1 of 35 x 35
    static FrameTable OtherGamesIconMap;    // "IMA_OtherGamesIcon" 4 x 1 of 108 x 130
    static FrameTable PlayBtnMap;           // "IMA_PlayBtn" 2 x 4 of 100 x 125
    static FrameTable heroMap;              // "IMA_HERO" 12 x 8 of 60 x 60
    static FrameTable feathersMap;          // "IMA_FEATHERS" 1 x 1 of 11 x 11
    static FrameTable effectsMap;           // "IMA_EFFECTS" 12 x 2 of 180 x 100
    static FrameTable showScoreMap;         // "IMA_ShowScore" 15 x 1 of 40 x 45
    static FrameTable LevelBgMap;           // "Level_Mask" 2 x 1 of 215 x 275
    static FrameTable LevelLabelMap;        // "Level_Label" 2 x 3 of 128 x 116
    static FrameTable LevelNumbersMap;      // "IMA_Level_Numbers" 10 x 2 of 35 x 35
    static FrameTable LevelTitlesMap;       // "IMA_Level_Title" 3 x 1 of 180 x 60
    static FrameTable LevelStarsMap;        // "IMA_Level_Star" 2 x 2 of 30 x 30
    static FrameTable LevelLockMap;         // "IMA_Level_lock" 1 x 1 of 80 x 110
    static FrameTable LevelBoardTMap;       // "IMA_LevelBoard_Title" 1 x 2 of 150 x 50
    static FrameTable groundMap;            // "IMA_GROUND" 25 x 3 of 20 x 20
    static FrameTable boxMap;               // "IMA_BOX" 3 x 5 of 20 x 20
    static FrameTable grassMap;             // "IMA_GRASS" 10 x 4 of 20 x 30
    static FrameTable goodsMap;             // "IMA_GOODS" 15 x 5 of 20 x 20
    static FrameTable selectBtnsMap;        // "IMA_ELECTMODE_BTN" 2 x 5 of 150 x 50
    static FrameTable btnsIconMap;          // "IMA_BTN_ICON" 2 x 4 of 50 x 50
    static FrameTable btnsIcon2Map;         // "IMA_BTN_ICON2" 4 x 2 of 50 x 50
    static FrameTable btnsIcon3Map;         // "IMA_BTN_ICON3" 2 x 1 of 90 x 40
    static FrameTable ghostBtnMap;          // "IMA_GhostBtn" 4 x 1 of 50 x 50 (on, off)
    // Group initPMap
    static FrameTable P_C_LabelMap;      // "IMA_PC_Label" 1 x 3 of 300 x 30
    static FrameTable P_Btns01Map;       // "IMA_P_Btns01" 2 x 2 of 60 x 40
    static FrameTable P_Btns02Map;       // "IMA_P_Btns02" 2 x 2 of 80 x 50
    static FrameTable P_Numbers01Map;    // "IMA_P_Numbers01" 10 x 2 of 17 x 17
    static FrameTable P_Numbers02Map;    // "IMA_P_Numbers02" 10 x 1 of 25 x 25
    static FrameTable P_I_BtnsDir01Map;  // "IMA_PI_BtnsDir01" 2 x 2 of 40 x 40
    static FrameTable P_I_IconMap;       // "IMA_PI_Icon" 4 x 1 of 40 x 60
    // Group initUpdaterMap
    static FrameTable UP_Btn01Map;  // "IMA_Updater_Btn01" 2 x 3 of 75 x 35

    // Edge-skin pieces, kept whole: the 5 x 20 edge (drawn as the right edge) and the 5 x 5
    // corner (the top-right one).
    static rt::PicturePtr SKIN1;
    static rt::PicturePtr SKIN2;

    // The map-tile tables by tile kind: 0 groundMap, 1 boxMap, 2 goodsMap (the same objects).
    static std::vector<FrameTableRef> AllMap;

    static void init();
    static void initPMap();
    static void initUpdaterMap();
    static void deleteUpdaterMap();

    // Reads every sheet and the two skin pieces if that has not happened yet.
    static void loadSheets();

    // Forgets every sheet and empties every table, as at program start, so the next user reads
    // the sheets from its own runtime's resources.
    static void unload();

  private:
    struct SheetSpec;
    enum Group { GroupInit = 0, GroupPMap = 1, GroupUpdater = 2 };
    static const std::vector<SheetSpec>& specs(Group g);
    static void slice(const SheetSpec& s);

    static rt::PicturePtr SkillBarDate, HelpFingerDate, HelpFingerLabelDate, HelpFingerDirectDate,
        HelpFingerPushDate, OtherGamesIconDate, PlayBtnDate, heroDate, feathersDate, effectsDate,
        showScoreDate, LevelBgDate, LevelLabelDate, LevelNumbersDate, LevelTitlesDate,
        LevelStarsDate, LevelLockDate, LevelBoardTDate, groundDate, boxDate, grassDate, goodsDate,
        selectBtnsDate, btnsIconDate, btnsIcon2Date, btnsIcon3Date, ghostBtnDate;
    static rt::PicturePtr P_C_LabelDate, P_Btns01Date, P_Btns02Date, P_Numbers01Date,
        P_Numbers02Date, P_I_BtnsDir01Date, P_I_IconDate;
    static rt::PicturePtr UP_Btn01Date;
    static bool sheetsLoaded;
};
