#include "adventure/ModeMenu.hpp"

#include "runtime/Runtime.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"

BtnSpritePtr tableButton(const FrameTable& frames, int row, const std::string& name, double x,
                         double y) {
    std::vector<rt::PicturePtr> looks;
    for (size_t col = 0; col < 2; ++col)
        if (col < frames.size() && row >= 0 && size_t(row) < frames[col].size())
            looks.push_back(frames[col][size_t(row)]);
    auto b = rt::make<BtnSprite>(std::move(looks));
    b->setName(name);
    b->setX(x);
    b->setY(y);
    return b;
}

namespace {
void freePixels(const rt::BitmapPtr& b) {
    if (b && b->picture()) b->picture()->dispose();
}
}  // namespace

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
    mask = rt::make<rt::Bitmap>(res.picture("SelectMode_Bg_Mask"));
    mask->setName("mask");
    panel->addChild(mask);
    std::vector<RadioBox::Arg> wiring;
    for (const Control& c : table_) {
        auto b = tableButton(*c.frames, c.row, c.name, c.x, c.y);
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
    if (mask) {
        freePixels(mask);
        panel->removeChild(*mask);
        mask.reset();
    }
    removeChild(*panel);
    panel.reset();
    if (isParent) freePixels(isParent->bgBitmap);
    GameScene::onEnd();
}
