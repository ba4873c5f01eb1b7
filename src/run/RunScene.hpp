#pragma once
// What the two runs share, the level run (scene 4) and the adventure run (scene 6): the main
// layer with the scroller's layers, the bird and the stage overlay; the pause button, the pause
// shadow and the pause board; the score caption and its four-digit counter; the running tick;
// and the fades around a pause. Each run builds these pieces in its own onStart, in its own
// display order, and drops them in its onEnd with the drop* matching each build*.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "art/BitmapSquare.hpp"
#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "bird/Hero.hpp"
#include "run/EndBoard.hpp"
#include "run/PauseBoard.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Buttons.hpp"
#include "runtime/DisplayObject.hpp"
#include "shell/GameScene.hpp"
#include "world/GridInfo.hpp"
#include "world/Ground.hpp"
#include "world/GroundOwner.hpp"

class RunScene : public GameScene, public GroundOwner {
  public:
    static constexpr int RUNNING = 0, LOST = 2, HALTED = 9999;

    int LevelScore() const override { return LevelScore_; }
    // Redraws the four-digit score counter (below 0 shows and keeps 0).
    void setLevelScore(int v) override;

    // Pauses the run: the pause button's click, and whatever else the run pauses on.
    virtual void pauseGame() = 0;
    // A pad the player was using went away: the run pauses, as on focus loss.
    void onInputLost() override;

    // The run's one flying input. A finger or the mouse on the play area (`touch`) and the one
    // button of keys, pads and margin presses (`button`) both come here; the bird flies while
    // either holds, and flyHold hears every change of that.
    enum class HoldBy { Touch, Button };
    void holdBy(HoldBy source, bool down);
    // The one button holds now (no finger or mouse with it).
    bool buttonOnly() const { return buttonHeld_ && !touchHeld_; }

    int gameState = HALTED;
    // Play has started: in the level run from the skip button on; in the adventure run from the
    // first press, and again after each continue.
    bool gameInited = false;
    bool fingerDown = false;
    int gameLevel = 0;
    LevelGrid LevelMap;
    HeroPtr hero;

    // The main layer and its shared pieces (display names as the fields).
    rt::ContainerPtr sprite, bgLayer, roadLayer, heroLayer, boomsLayer;
    rt::BitmapPtr stageShadow;
    BtnSpritePtr pause_btn;
    rt::BitmapPtr pauseShadow;
    PauseBoardPtr pauseBoard;
    rt::BitmapPtr scoreTitle;
    std::vector<std::shared_ptr<BitmapSquare>> scoreArray;
    EndBoardPtr endBoard;

    // Running ticks, never reset: a run's first point comes after 1 to 10 running ticks.
    int distanceScore() const { return _distanceScore; }

  protected:
    // Whether the run flies now: the one button holds the bird only then.
    virtual bool flies() const = 0;
    // The combined hold began or ended (for a touch: every touch's begin and end).
    virtual void flyHold(bool down) = 0;
    // Hands the stage's one button to this run (onStart), and takes it back (onEnd).
    void takeOneButton();
    void dropOneButton();

    // The main layer in the scene; in it the background, road and hero layers, the bursts layer
    // and the stage overlay "IMA_SHADOW"; the bird (not yet placed).
    void buildMainLayer();
    // The pause button at (430, 0) in its own group, whose click is pauseGame.
    void buildPauseButton();
    // The pause shadow: 480 x 320 of black at 68/255 opacity, hidden.
    void buildPauseShadow();
    // The pause board at (480, 25): continue calls onContinue once it has slid back; again goes
    // to the level select, menu clears worldPause and goes to the title; the two switches flip
    // the sound registry's pause flags.
    void buildPauseBoard(std::function<void()> onContinue);
    // The score caption at (15, 15) and the counter's digits at (100 + 25 i, 10).
    void buildScore();

    // The counterparts: each takes its pieces out of the display list, ends their tweens and
    // forgets them (nothing happens for a piece not built). The main layer goes last: its
    // scroller layers are emptied, the stage overlay's pixels freed, the bird let go.
    void dropMainLayer();
    // The pause button with its group.
    void dropPauseButton();
    // The shadow, its pixels freed.
    void dropPauseShadow();
    void dropPauseBoard();
    // The caption and the counter's digits.
    void dropScore();

    // Takes one piece out of wherever it is, ends its tweens and forgets it.
    template <class T>
    static void drop(std::shared_ptr<T>& piece) {
        if (!piece) return;
        unhook(*piece);
        piece.reset();
    }

    // Stops all music and plays the level's: "BG_SOUND01" for level 0, and so on.
    void playLevelMusic();
    // One tick in state 0: scroll by step, count it, a point every ten running ticks, the bird.
    void runningTick(Ground& ground);
    // The pause's fades: ends a continue's fades still running (their end would resume the run
    // behind the open board), shows the shadow from transparent fading in over 1 s, hides the
    // pause button.
    void fadeInPause();
    // The continue's fades: the pause button shows from transparent, fading in over 1 s; the
    // shadow fades out over 0.5 s, then hides and `resumed` runs.
    void fadeOutPause(std::function<void()> resumed);

    int LevelScore_ = 0;
    int _distanceScore = 0;

  private:
    static void unhook(rt::DisplayObject& piece);
    std::optional<RadioBox> pauseGroup_;
    std::shared_ptr<rt::HoldTaker> oneButton_;
    bool touchHeld_ = false, buttonHeld_ = false;
};
