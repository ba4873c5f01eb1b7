#include "run/RunScene.hpp"

#include <algorithm>
#include <string>

#include "art/ArtPicture.hpp"
#include "art/BtnSprite.hpp"
#include "art/ScoreLabel.hpp"
#include "art/UI_map.hpp"
#include "runtime/Picture.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Tween.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"

namespace {

rt::TweenProp alphaTo(const std::shared_ptr<rt::DisplayObject>& o, double to) {
    return rt::prop(o, &rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha, to);
}

}  // namespace

void RunScene::takeOneButton() {
    touchHeld_ = buttonHeld_ = false;
    oneButton_ = std::make_shared<rt::HoldTaker>();
    oneButton_->flying = [this] { return flies(); };
    oneButton_->hold = [this](bool down) { holdBy(HoldBy::Button, down); };
    rt::Runtime::get().stage()->buttons().setHoldTaker(oneButton_);
}

void RunScene::dropOneButton() {
    oneButton_.reset();
    touchHeld_ = buttonHeld_ = false;
}

void RunScene::holdBy(HoldBy source, bool down) {
    if (source == HoldBy::Touch) {
        // Every touch counts as it always has; a held key keeps the bird up through a lift.
        touchHeld_ = down;
        flyHold(down || buttonHeld_);
        return;
    }
    if (buttonHeld_ == down) return;
    buttonHeld_ = down;
    if (!touchHeld_) flyHold(down);
}

void RunScene::onInputLost() {
    if (pause_btn && pause_btn->visible() && pause_btn->onStage()) pauseGame();
}

void RunScene::setLevelScore(int v) {
    LevelScore_ = std::max(v, 0);
    FourDigits::show(scoreArray, LevelScore_);
}

void RunScene::buildMainLayer() {
    sprite = rt::make<rt::Container>();
    sprite->setName("sprite");
    addChild(sprite);
    auto layer = [&](const char* name) {
        auto l = rt::make<rt::Container>();
        l->setName(name);
        sprite->addChild(l);
        return l;
    };
    bgLayer = layer("bgLayer");
    roadLayer = layer("roadLayer");
    heroLayer = layer("heroLayer");
    // The bird is only created here and joins no layer yet; runningTick relies on it existing.
    hero = rt::make<Hero>();
    hero->setName("hero");
    boomsLayer = layer("boomsLayer");
    stageShadow = art::picture("IMA_SHADOW", "stageShadow");
    sprite->addChild(stageShadow);
}

void RunScene::buildPauseButton() {
    pause_btn = BtnSprite::fromRow(UI_map::btnsIconMap, 1, "pause_btn", 430, 0);
    sprite->addChild(pause_btn);
    RadioBoxOptions pause;
    pause.btnF = [this] { pauseGame(); };
    pauseGroup_.emplace(std::vector<RadioBox::Arg>{pause_btn, pause});
}

void RunScene::unhook(rt::DisplayObject& piece) {
    rt::Tween::killTweensOf(&piece);
    if (auto* p = piece.parent()) p->removeChild(piece);
}

void RunScene::dropMainLayer() {
    for (auto* l : {&bgLayer, &roadLayer, &heroLayer}) {
        if (*l) (*l)->removeChildren();
        drop(*l);
    }
    drop(boomsLayer);
    art::release(stageShadow);
    drop(sprite);
    if (hero) rt::Tween::killTweensOf(hero.get());
    hero.reset();
}

void RunScene::dropPauseButton() {
    pauseGroup_.reset();
    drop(pause_btn);
}

void RunScene::dropPauseShadow() {
    if (pauseShadow) rt::Tween::killTweensOf(pauseShadow.get());
    art::release(pauseShadow);
}

void RunScene::dropPauseBoard() { drop(pauseBoard); }

void RunScene::dropScore() {
    drop(scoreTitle);
    for (auto& digit : scoreArray) drop(digit);
    scoreArray.clear();
}

void RunScene::buildPauseShadow() {
    // The picture carries its own opacity in the top byte (0x44), so a fade to alpha 1.0 still
    // leaves the scene visible through it.
    pauseShadow = rt::make<rt::Bitmap>(rt::Picture::create(480, 320, true, 0x44000000));
    pauseShadow->setName("pauseShadow");
    pauseShadow->setVisible(false);
    sprite->addChild(pauseShadow);
}

void RunScene::buildPauseBoard(std::function<void()> onContinue) {
    pauseBoard = rt::make<PauseBoard>();
    pauseBoard->setX(480);
    pauseBoard->setY(25);
    pauseBoard->FunContinue = std::move(onContinue);
    pauseBoard->FunMenu = [this] {
        if (isParent) isParent->worldPause = false;
        GameSceneControl::open(SceneId::Title);
    };
    pauseBoard->FunAgain = [] { GameSceneControl::open(SceneId::LevelSelect); };
    pauseBoard->FunSound = [] {
        if (SOUND* s = SOUND::_root) s->pauseAllSound(!s->pauseSound);
    };
    pauseBoard->FunMusic = [] {
        if (SOUND* s = SOUND::_root) s->pauseAllMusic(!s->pauseMusic);
    };
    sprite->addChild(pauseBoard);
}

void RunScene::buildScore() {
    scoreTitle = art::picture("IMA_Score", "scoreTitle", 15, 15);
    sprite->addChild(scoreTitle);
    scoreArray.clear();
    for (int i = 0; i < 4; ++i) {
        auto d = std::make_shared<BitmapSquare>(UI_map::LevelNumbersMap, 100 + 25 * i, 10);
        d->setName("scoreArray[" + std::to_string(i) + "]");
        d->setFace(1);
        d->setStep(0);
        sprite->addChild(d);
        scoreArray.push_back(std::move(d));
    }
}

void RunScene::playLevelMusic() {
    if (SOUND* s = SOUND::_root) {
        // Stopping comes first; the other way round it would silence the track just started.
        s->stopAllMusic();
        s->PlayMusic("BG_SOUND0" + std::to_string(gameLevel + 1));
    }
}

void RunScene::runningTick(Ground& ground) {
    ground.moveCamera(step, 0);
    ++_distanceScore;
    // Points fall on counts 9, 19, 29 and so on. A run that starts with the count at 12 scores
    // after 7 ticks, at 19.
    if (_distanceScore % 10 == 9) setLevelScore(LevelScore_ + 1);
    hero->update();
}

void RunScene::fadeInPause() {
    rt::Tween::killTweensOf(pauseShadow.get());
    rt::Tween::killTweensOf(pause_btn.get());
    if (pauseShadow) {
        pauseShadow->setAlpha(0);
        pauseShadow->setVisible(true);
        rt::Tween::to(pauseShadow, 1.0, {alphaTo(pauseShadow, 1.0)});
    }
    if (pause_btn) pause_btn->setVisible(false);
}

void RunScene::fadeOutPause(std::function<void()> resumed) {
    if (pause_btn) {
        pause_btn->setAlpha(0);
        pause_btn->setVisible(true);
        rt::Tween::to(pause_btn, 1.0, {alphaTo(pause_btn, 1.0)});
    }
    // Without a shadow there is no fade to wait for, and resumed never runs.
    if (!pauseShadow) return;
    // Play resumes after 0.5 s, while the button is still fading in. The callback reads
    // pauseShadow when the fade ends, so that tween must be killed before the member is reset or
    // the scene goes.
    rt::Tween::to(pauseShadow, 0.5, {alphaTo(pauseShadow, 0.0)})
        .onComplete([this, resumed = std::move(resumed)] {
            pauseShadow->setVisible(false);
            if (resumed) resumed();
        });
}
