#pragma once
// The pause board: a narrow panel that slides in from the right edge while a run is paused,
// with continue, again, menu, a sound switch and a music switch stacked top to bottom. It
// decides nothing itself: each control calls a callback its owner fills. Shared by the level
// run and the adventure run; the owner places it at (480, 25), just beyond the right edge.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"
#include "runtime/StageSize.hpp"

class PauseBoard : public rt::Container {
  public:
    // Builds the background and the five buttons, the switches starting in the look of the
    // sound registry's pause flags; starts hidden.
    PauseBoard();
    ~PauseBoard() override;

    std::function<void()> FunPause;
    std::function<void()> FunContinue;
    std::function<void()> FunAgain;
    std::function<void()> FunMenu;
    std::function<void()> FunSound;
    std::function<void()> FunMusic;

    // True from the start of the slide in until the board is back at its rest x.
    bool boardOn = false;
    // The rest x, where the board hides.
    double oPx = rt::kStageWidth;

    // Slides in to oPx - 100 over 1 s (FunPause first).
    void showOut();
    // Slides back to oPx over 0.5 s, then hides and calls FunContinue. Does nothing while the
    // board is already sliding back, so one continue runs FunContinue once.
    void hideIn();
    // Whether the board is on its way back (for its owner and the driver).
    bool slidingBack() const { return slidingBack_; }

    rt::BitmapPtr bg;
    // btn_continue, btn_again, btn_menu, btn_sound, btn_music (also their display names).
    std::vector<BtnSpritePtr> btnsArray;

  private:
    void slideTo(double x, double seconds, std::function<void()> done);
    void onRemoved();

    std::optional<RadioBox> group_;
    bool slidingBack_ = false;
    rt::ScopedConnection removed_;
};

using PauseBoardPtr = std::shared_ptr<PauseBoard>;
