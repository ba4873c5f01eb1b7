#include "menus/OtherGames.hpp"

#include <string>

#include "art/UI_map.hpp"
#include "menus/MenuParts.hpp"
#include "menus/OthersIcon.hpp"
#include "shell/GameSceneControl.hpp"

namespace {
constexpr int kTiles = 4;
}

OtherGames::OtherGames() = default;
OtherGames::~OtherGames() = default;

void OtherGames::onStart() {
    menus::setBackground("IMA_Others");
    panel = rt::make<rt::Container>();
    panel->setName("panel");
    addChild(panel);
    maskPanel = menus::picture("SelectMode_Bg_Mask", "maskPanel");
    panel->addChild(maskPanel);
    back_btn = BtnSprite::fromRow(UI_map::btnsIconMap, 0, "back_btn", 0, 270);
    panel->addChild(back_btn);
    for (int i = 0; i < kTiles; ++i) {
        auto tile = rt::make<OthersIcon>(i);
        tile->setName("iconArray[" + std::to_string(i) + "]");
        // Two columns, filled row by row: tile 1 stands at (265, 35), tile 2 at (115, 185) and
        // tile 3 at (265, 185).
        tile->setX(115 + 150 * (i % 2));
        tile->setY(35 + 150 * (i / 2));
        panel->addChild(tile);
        iconArray.push_back(tile);
    }
    RadioBoxOptions back;
    back.btnF = [this] { backToMenu(); };
    group_.emplace(std::vector<RadioBox::Arg>{back_btn, back});
    // Added last, so it lies over the tiles, and being a pass-through picture it takes no press
    // from them.
    webside = menus::picture("IMA_Webside", "webside", 10, 5);
    panel->addChild(webside);
    GameScene::onStart();
}

void OtherGames::backToMenu() { GameSceneControl::open(SceneId::Title); }

void OtherGames::onEnd() {
    if (panel) {
        // The list holds copies of the pointers, so the members stay set for the releases below.
        for (auto& o : std::initializer_list<rt::DisplayObjectPtr>{webside, back_btn})
            if (o) panel->removeChild(*o);
        for (auto& t : iconArray) panel->removeChild(*t);
        if (maskPanel) panel->removeChild(*maskPanel);
        removeChild(*panel);
    }
    // Has to come before the resets: releasePicture skips a null bitmap, and the pixels would not
    // be freed here.
    menus::releasePicture(webside);
    menus::releasePicture(maskPanel);
    group_.reset();
    iconArray.clear();
    webside.reset();
    back_btn.reset();
    maskPanel.reset();
    panel.reset();
    menus::releaseBackground();
    GameScene::onEnd();
}
