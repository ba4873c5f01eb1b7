#include "run/EndBoard.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/ArtPicture.hpp"
#include "art/BtnSprite.hpp"
#include "art/ScoreLabel.hpp"
#include "art/UI_map.hpp"
#include "run/BoardParts.hpp"
#include "runtime/FocusRing.hpp"
#include "runtime/Tween.hpp"
#include "shell/GameSceneControl.hpp"

EndBoard::EndBoard(EndBoardLayout layout) : layout_(layout) {
    setName("endBoard");
    bg = art::picture("IMA_GameEnd_Bg", "bg");
    addChild(bg);
    bTitle =
        std::make_shared<BitmapSquare>(UI_map::LevelBoardTMap, layout_.title.x, layout_.title.y);
    bTitle->setName("bTitle");
    bTitle->setFace(1);
    addChild(bTitle);
    scoreLabel =
        art::picture("IMA_Score", "scoreLabel", layout_.scoreCaption.x, layout_.scoreCaption.y);
    addChild(scoreLabel);
    for (int i = 0; i < 4; ++i) {
        auto d = std::make_shared<BitmapSquare>(
            UI_map::LevelNumbersMap, layout_.firstDigit.x + 25 * i, layout_.firstDigit.y);
        d->setName("numberArray[" + std::to_string(i) + "]");
        d->setFace(1);
        addChild(d);
        numberArray.push_back(std::move(d));
    }
    FourDigits::show(numberArray, 0);
    if (layout_.stars) {
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_shared<BitmapSquare>(UI_map::LevelStarsMap, 40 + 40 * i, 130);
            s->setName("starArray[" + std::to_string(i) + "]");
            s->setFace(1);
            s->setStep(0);
            addChild(s);
            starArray.push_back(std::move(s));
        }
    }
    // Built now, shown only when the count-up ends.
    btn_menu = BtnSprite::fromRow(UI_map::btnsIconMap, 3, "btn_menu", 35, 180);
    btn_back = BtnSprite::fromRow(UI_map::btnsIconMap, 0, "btn_back", 110, 180);
    rt::FocusRing::preferFocus(btn_back);

    removed_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onRemoved();
    });

    setX(140);
    setY(-200);
    rt::TweenProp py{[this] { return y(); }, [this](double v) { setY(v); }, 67, "y"};
    rt::Tween::to(static_cast<const void*>(this), 1.0, {py})
        .ease(rt::Ease::bounceOut)
        .onComplete([] { board_parts::playSound("GAME_Lost"); });
}

EndBoard::~EndBoard() { rt::Tween::killTweensOf(this); }

void EndBoard::setScore(double v) {
    // 399.9 shows as 399, and -3 as 0.
    score_ = std::max(0, static_cast<int>(std::trunc(v)));
    FourDigits::show(numberArray, score_);
}

void EndBoard::setStar(double n) {
    // Stars only fill: a smaller value later leaves the full ones full.
    star_ = std::clamp(static_cast<int>(std::trunc(n)), 0, 3);
    // A value of 2.7 fills the first two stars. A board without stars has an empty starArray, so
    // only star_ changes.
    for (int i = 0; i < star_ && size_t(i) < starArray.size(); ++i) starArray[i]->setStep(1);
}

void EndBoard::calculateEnd() {
    if (controlsShown_ || gone_) return;
    controlsShown_ = true;
    board_parts::playSound("GAME_CalcuateScore");
    if (newBest_) showNewBest();
    RadioBoxOptions menu, back;
    menu.btnF = [] { GameSceneControl::open(SceneId::Title); };
    back.btnF = [] { GameSceneControl::open(SceneId::LevelSelect); };
    group_.emplace(std::vector<RadioBox::Arg>{btn_menu, menu, btn_back, back});
    addChild(btn_back);
    addChild(btn_menu);
}

// Over the header box's lower right corner, above the score's last digits: the digits run to
// the board's right edge, with no room beside them.
void EndBoard::showNewBest() {
    newBest = art::picture("IMA_NewBest", "newBest", 140, layout_.firstDigit.y - 22);
    newBest->setMouseEnabled(false);
    newBest->setAlpha(0);
    addChild(newBest);
    rt::Tween::to(
        newBest, kNewBestFadeS,
        {rt::prop(newBest, &rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha, 1.0)});
}

void EndBoard::onRemoved() {
    // The board goes with its scene: nothing of it runs or holds pixels afterwards.
    gone_ = true;
    removed_.remove();  // once: an owner may still hold the board
    rt::Tween::killTweensOf(this);
    group_.reset();
    // The title stays readable for an owner that still sets it; it is only off the board.
    if (bTitle) removeChild(*bTitle);
    for (auto& d : numberArray) removeChild(*d);
    for (auto& s : starArray) removeChild(*s);
    if (btn_menu) removeChild(*btn_menu);
    if (btn_back) removeChild(*btn_back);
    numberArray.clear();
    starArray.clear();
    btn_menu.reset();
    btn_back.reset();
    if (newBest) {
        rt::Tween::killTweensOf(newBest.get());
        art::release(newBest);
    }
    art::release(bg);
    art::release(scoreLabel);
}
