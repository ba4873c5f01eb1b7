#include "adventure/ModeMenu.hpp"

#include "art/ArtPicture.hpp"
#include "art/BtnSprite.hpp"
#include "menus/MenuParts.hpp"
#include "shell/GameSceneControl.hpp"

ModeMenu::ModeMenu(std::vector<Control> controls) : table_(std::move(controls)) {}

BtnSpritePtr ModeMenu::control(const std::string& name) const {
    for (auto& b : btns_)
        if (b->name() == name) return b;
    return nullptr;
}

void ModeMenu::buildMenu() {
    menus::setBackground("SelectMode_Bg");
    panel = rt::make<rt::Container>();
    panel->setName("panel");
    addChild(panel);
    mask = art::picture("SelectMode_Bg_Mask", "mask");
    panel->addChild(mask);
    std::vector<RadioBox::Arg> wiring;
    for (const Control& c : table_) {
        auto b = BtnSprite::fromRow(*c.frames, c.row, c.name, c.x, c.y);
        panel->addChild(b);
        btns_.push_back(b);
        RadioBoxOptions opt;
        const SceneId scene = c.scene;
        opt.btnF = [scene] { GameSceneControl::open(scene); };
        wiring.push_back(b);
        wiring.push_back(opt);
    }
    group_.emplace(std::move(wiring));
    GameScene::onStart();
}

void ModeMenu::tearDownMenu() {
    for (auto& b : btns_) panel->removeChild(*b);
    btns_.clear();
    group_.reset();
    art::release(mask);
    removeChild(*panel);
    panel.reset();
    menus::releaseBackground();
    GameScene::onEnd();
}
