#include "menus/gameIntro.hpp"

#include "art/UI_map.hpp"
#include "bird/Hero.hpp"
#include "menus/MenuParts.hpp"
#include "runtime/FocusRing.hpp"
#include "runtime/Runtime.hpp"
#include "shell/Debug.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "shop/PurchaseShop.hpp"
#include "sound/SOUND.hpp"

namespace {
constexpr double kButtonY = 195;
constexpr double kHeroStartX = -50, kHeroEndX = 530;
constexpr double kHeroTop = 100, kHeroBottom = 200;

// The coin shop opens over the title, which goes on beneath it.
void openShop() {
    if (auto* root = Plumeroc::_root; root && root->purchaseShop) root->purchaseShop->InitOut();
}
}  // namespace

void gameIntro::onStart() {
    // The logo becomes part of the background picture.
    auto bg = menus::setBackground("GameIntro_Bg");
    auto logo = rt::Runtime::get().resources().picture("Logo");
    if (bg && logo) bg->draw(*logo, rt::Matrix::translation(0, 10));
    logo.reset();

    panel = rt::make<rt::Container>();
    panel->setName("panel");
    addChild(panel);
    // Exit goes in before play, so play lies on top where the two overlap (x 380 to 400).
    exit_btn = BtnSprite::fromRow(UI_map::PlayBtnMap, 3, "exit_btn", 380, kButtonY);
    play_btn = BtnSprite::fromRow(UI_map::PlayBtnMap, 0, "play_btn", 300, kButtonY);
    rt::FocusRing::preferFocus(play_btn);
    others_btn = BtnSprite::fromRow(UI_map::PlayBtnMap, 1, "others_btn", 20, kButtonY);
    shop_btn = BtnSprite::fromRow(UI_map::PlayBtnMap, 2, "shop_btn", 140, kButtonY);
    for (auto& b : {exit_btn, play_btn, others_btn, shop_btn}) panel->addChild(b);

    auto clicked = [](std::function<void()> f) {
        RadioBoxOptions o;
        o.btnF = std::move(f);
        return o;
    };
    std::vector<RadioBox::Arg> wiring;
    wiring.insert(wiring.end(), {exit_btn, clicked([] { rt::Runtime::get().exit(); })});
    wiring.insert(wiring.end(),
                  {play_btn, clicked([] { GameSceneControl::open(SceneId::LevelSelect); })});
    wiring.insert(wiring.end(),
                  {others_btn, clicked([] { GameSceneControl::open(SceneId::OtherGames); })});
    wiring.insert(wiring.end(), {shop_btn, clicked(openShop)});
    group_.emplace(std::move(wiring));

    hero_ = rt::make<Hero>();
    hero_->setName("hero");
    hero_->setX(kHeroStartX);
    hero_->setY(kHeroTop);
    hero_->heroFall = false;
    heroLayer_ = menus::passThrough(hero_);
    panel->addChild(heroLayer_);

    startTitleMusic();
    GameScene::onStart();
}

// The bird crosses at 2 pixels a tick and bobs, turning at y 100 and y 200.
void gameIntro::onUpdate() {
    if (!hero_) return;
    hero_->update();
    if (hero_->x() > kHeroEndX)
        hero_->setX(kHeroStartX);
    else
        hero_->setX(hero_->x() + 2);
    if (hero_->y() < kHeroTop)
        hero_->heroFall = true;
    else if (hero_->y() > kHeroBottom)
        hero_->heroFall = false;
}

// The title silences its music while away and starts it afresh on return.
void gameIntro::onDeactive() {
    if (SOUND::_root) SOUND::_root->stopAllMusic();
}

void gameIntro::onActive() {
    if (SOUND::_root) SOUND::_root->PlayMusic("GAME_Intro");
}

void gameIntro::onEnd() {
    if (panel) {
        for (auto& o : std::initializer_list<rt::DisplayObjectPtr>{heroLayer_, play_btn, exit_btn,
                                                                   others_btn})
            if (o) panel->removeChild(*o);
        removeChild(*panel);  // the shop control leaves with the panel
    }
    group_.reset();
    hero_.reset();
    heroLayer_.reset();
    play_btn.reset();
    exit_btn.reset();
    others_btn.reset();
    shop_btn.reset();
    panel.reset();
    menus::releaseBackground();
    GameScene::onEnd();
}

void gameIntro::Key_Back() {
    Debug::setDebugInfo("<font color='#ff9900'>keyboard: Back</font>");
    rt::Runtime::get().exit();
}

void gameIntro::Key_Menu() { Debug::setDebugInfo("<font color='#ff9900'>keyboard: Menu</font>"); }
