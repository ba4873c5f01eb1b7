#pragma once
// The result board that drops in from above when a run ends, shows whether it was won or lost,
// counts the score (and, for a level, the stars) up, then offers the way on: to the title
// (btn_menu) and to the level select (btn_back). The adventure run uses the same board without
// stars and with its pieces placed a little lower (EndBoardLayout::adventure()).

#include <memory>
#include <optional>
#include <vector>

#include "art/BitmapSquare.hpp"
#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Geometry.hpp"
#include "runtime/Scoped.hpp"

struct EndBoardLayout {
    bool stars = true;
    rt::Point title{20, 30};
    rt::Point scoreCaption{12, 90};
    rt::Point firstDigit{85, 85};  // digit i stands 25 pixels right of digit i - 1

    static EndBoardLayout level() { return {}; }
    static EndBoardLayout adventure() { return {false, {20, 40}, {12, 110}, {85, 105}}; }
};

class EndBoard : public rt::Container {
  public:
    // Builds the board at (140, -200) and starts its drop to y 67 (1 s, bounce); "GAME_Lost"
    // plays on landing, won or lost.
    explicit EndBoard(EndBoardLayout layout = EndBoardLayout::level());
    ~EndBoard() override;

    // Face 1 the won title, 0 the lost one.
    std::shared_ptr<BitmapSquare> bTitle;

    // The score shown (fractions from a tween cut toward zero; below 0 shows and reads 0).
    int Score() const { return score_; }
    void setScore(double v);
    // Full stars shown, 0..3 (a level board only); stars fill and never empty.
    int Star() const { return star_; }
    void setStar(double n);

    // The end of the count-up: "GAME_CalcuateScore", then the two controls show and react.
    // Runs once; after the board has left the stage it does nothing.
    void calculateEnd();
    // Whether calculateEnd has run (the controls show).
    bool controlsShown() const { return controlsShown_; }
    // Arms the "NEW BEST" badge: when the count-up ends it fades in beside the score over
    // kNewBestFadeS, taking no input. Only before calculateEnd.
    void markNewBest() { newBest_ = true; }
    bool newBestMarked() const { return newBest_; }
    static constexpr double kNewBestFadeS = 0.5;

    // The pieces, by their display names: bg, scoreLabel, numberArray[0..3], starArray[0..2],
    // btn_menu, btn_back, and newBest once shown.
    rt::BitmapPtr bg;
    rt::BitmapPtr newBest;
    rt::BitmapPtr scoreLabel;
    std::vector<std::shared_ptr<BitmapSquare>> numberArray;
    std::vector<std::shared_ptr<BitmapSquare>> starArray;
    BtnSpritePtr btn_menu;
    BtnSpritePtr btn_back;

  private:
    void onRemoved();
    void showNewBest();

    EndBoardLayout layout_;
    int score_ = 0;
    int star_ = 0;
    bool controlsShown_ = false;
    bool newBest_ = false;
    bool gone_ = false;
    std::optional<RadioBox> group_;
    rt::ScopedConnection removed_;
};

using EndBoardPtr = std::shared_ptr<EndBoard>;
