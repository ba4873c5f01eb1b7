#include "menus/LevelMode.hpp"

#include <string>

#include "art/ScrollIndex.hpp"
#include "art/UI_map.hpp"
#include "menus/LevelIcon.hpp"
#include "menus/MenuParts.hpp"
#include "runtime/FocusRing.hpp"
#include "save/ComInfo.hpp"
#include "shell/Debug.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"

namespace {
constexpr int kLevels = 3;
constexpr double kFirstCardX = 132, kCardGap = 270;

// A record the save layer could not give (missing, or out of range) shows as the default one.
std::array<int, 3> levelRecord(int level) {
    const auto& list = ComInfo::LevelState;
    if (size_t(level) < list.size()) {
        const auto& r = list[size_t(level)];
        // One bad field rejects the whole record: state 1 with 4 stars gives the default state,
        // stars and score, not a mix of both.
        bool valid = r[ComInfo::STATE] >= -1 && r[ComInfo::STATE] <= 1 && r[ComInfo::STARS] >= 0 &&
                     r[ComInfo::STARS] <= 3 && r[ComInfo::SCORE] >= 0;
        if (valid) return r;
    }
    return ComInfo::defaultLevelState()[size_t(level)];
}
}  // namespace

LevelMode::LevelMode() = default;
LevelMode::~LevelMode() = default;

void LevelMode::onStart() {
    startTitleMusic();
    menus::setBackground("SelectMode_Bg");
    panel = rt::make<rt::Container>();
    panel->setName("panel");
    addChild(panel);
    indexPanel_ = rt::make<rt::Container>();
    indexPanel_->setName("indexPanel");
    panel->addChild(indexPanel_);
    for (int level = 0; level < kLevels; ++level) {
        auto r = levelRecord(level);
        auto card =
            rt::make<LevelIcon>(level, r[ComInfo::STATE], r[ComInfo::STARS], r[ComInfo::SCORE]);
        card->setName("iconArray[" + std::to_string(level) + "]");
        card->setX(kFirstCardX + kCardGap * level);
        card->setY(0);
        indexPanel_->addChild(card);
        // A card takes a tap though it has no click of its own; the one on screen is the
        // likely choice. A locked card takes nothing.
        rt::FocusRing::setFocusable(card, card->levelState != -1);
        if (card->levelState != -1) rt::FocusRing::preferFocus(card);
        iconArray.push_back(card);
    }
    scrollIndex = std::make_unique<ScrollIndex>(indexPanel_, [this](int card) { selected(card); });
    maskPanel = menus::picture("SelectMode_Bg_Mask", "maskPanel");
    panel->addChild(maskPanel);
    back_btn = BtnSprite::fromRow(UI_map::btnsIconMap, 0, "back_btn", 0, 270);
    panel->addChild(back_btn);
    RadioBoxOptions back;
    back.btnF = [] { GameSceneControl::open(SceneId::Title); };
    // The ghost switch, lower right: state 1 on, state 2 off, as the store says.
    ghost_btn = BtnSprite::fromRow(UI_map::ghostBtnMap, 0, "ghost_btn", 430, 270, {0, 1, 2, 3});
    panel->addChild(ghost_btn);
    // Reached by Tab only: the arrows' walk over the cards and the back button, and their
    // paging at the row's edge, stay as they were.
    rt::FocusRing::setTabOnly(ghost_btn);
    RadioBoxOptions ghost;
    ghost.btnCount = 2;
    ghost.btnSelected = ComInfo::ghostsOn() ? 1 : 2;
    ghost.btnF = [] {
        ComInfo::reportSave(ComInfo::setGhostsOn(!ComInfo::ghostsOn()), "LevelMode");
    };
    group_.emplace(std::vector<RadioBox::Arg>{back_btn, back, ghost_btn, ghost});
    GameScene::onStart();
}

void LevelMode::selected(int card) {
    if (card < 0 || size_t(card) >= iconArray.size()) return;
    const auto& icon = iconArray[size_t(card)];
    if (icon->levelState == -1) return;
    if (isParent) isParent->chooseLevel(icon->Level_ID);
    GameSceneControl::open(SceneId::LevelRun);
}

void LevelMode::Key_Back() {
    Debug::setDebugInfo("<font color='#ff9900'>keyboard: Back</font>");
    GameSceneControl::open(SceneId::Title);
}

void LevelMode::onEnd() {
    if (scrollIndex) scrollIndex->onRemove();
    if (panel) {
        if (back_btn) panel->removeChild(*back_btn);
        if (ghost_btn) panel->removeChild(*ghost_btn);
        if (indexPanel_) panel->removeChild(*indexPanel_);
        menus::releasePicture(maskPanel);
        if (maskPanel) panel->removeChild(*maskPanel);
        removeChild(*panel);
    }
    group_.reset();
    scrollIndex.reset();
    iconArray.clear();
    indexPanel_.reset();
    back_btn.reset();
    ghost_btn.reset();
    maskPanel.reset();
    panel.reset();
    menus::releaseBackground();
    GameScene::onEnd();
}
