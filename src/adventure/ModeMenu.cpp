#include "adventure/ModeMenu.hpp"

#include "run/BoardParts.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"

ModeMenu::ModeMenu(std::vector<Control> controls) : table_(std::move(controls)) {}

BtnSpritePtr ModeMenu::control(const std::string& name) const {
    for (auto& b : btns_)
        if (b->name() == name) return b;
    return nullptr;
}

void ModeMenu::buildMenu() {
    auto& res = rt::Runtime::get().resources();
    if (isParent && isParent->bgBitmap) isParent->bgBitmap->setPicture(res.picture("SelectMode_Bg"));
    panel = rt::make<rt::Container>();
    panel->setName("panel");
    addChild(panel);
    mask = board_parts::picture("SelectMode_Bg_Mask", "mask");
    panel->addChild(mask);
    std::vector<RadioBox::Arg> wiring;
    for (const Control& c : table_) {
        auto b = board_parts::button(*c.frames, c.row, {0, 1}, c.name, c.x, c.y);
        panel->addChild(b);
        btns_.push_back(b);
        RadioBoxOptions opt;
        const int scene = c.scene;
        opt.btnF = [scene] {
            if (auto* control = GameSceneControl::_root) control->setGameScene(scene);
        };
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
    board_parts::release(mask);
    removeChild(*panel);
    panel.reset();
    if (isParent && isParent->bgBitmap && isParent->bgBitmap->picture())
        isParent->bgBitmap->picture()->dispose();
    GameScene::onEnd();
}
