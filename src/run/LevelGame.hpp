#pragma once
// Scene 4: the level run. Parses the chosen level, builds the world scroller with the bird,
// flies the bird by itself under a tutorial overlay until the skip button, then scrolls the
// level under the player's touches, scores the distance and the smashed boxes, and ends won
// (the bird flies off, records, the next level opens, coins) or lost (the bird burst) on the
// result board. The pause button, Back, Menu and a focus loss pause it behind the pause board.
//
// The object is made once by the root and reused: each run builds everything in onStart and
// tears it all down in onEnd, so nothing of a run acts after its scene has ended.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/BitmapSquare.hpp"
#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "bird/Hero.hpp"
#include "run/EndBoard.hpp"
#include "run/PauseBoard.hpp"
#include "run/SkillBar.hpp"
#include "run/TotalCoin.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Event.hpp"
#include "shell/GameScene.hpp"
#include "world/GridInfo.hpp"
#include "world/Ground.hpp"
#include "world/GroundOwner.hpp"

class LevelGame : public GameScene, public GroundOwner, public SkillBarOwner {
  public:
    static constexpr int RUNNING = 0, WON = 1, LOST = 2, HALTED = 9999;

    LevelGame();
    ~LevelGame() override;

    void onStart() override;
    void onUpdate() override;
    void Key_Back() override;
    void Key_Menu() override;
    void onDeactive() override;
    void onEnd() override;

    // Pauses the run: the pause button, the keys, a focus loss and the skill bar (an item with
    // none left) call it.
    void pauseGame() override;

    int LevelScore() const override { return LevelScore_; }
    // Redraws the four-digit score counter.
    void setLevelScore(int v) override;

    int LevelStar = 0;
    int gameState = HALTED;
    bool gameInited = false;
    bool fingerDown = false;
    int gameLevel = 0;
    LevelGrid LevelMap;
    GroundPtr ground;
    HeroPtr hero;

    // The two layers and the main layer's pieces, bottom to top (display names as the fields).
    rt::ContainerPtr sprite, skillBar_sprite;
    rt::ContainerPtr bgLayer, roadLayer, heroLayer, boomsLayer;
    rt::BitmapPtr stageShadow;
    BtnSpritePtr pause_btn;
    rt::BitmapPtr pauseShadow;
    PauseBoardPtr pauseBoard;
    rt::BitmapPtr scoreTitle;
    std::vector<std::shared_ptr<BitmapSquare>> scoreArray;
    std::shared_ptr<TotalCoin> totalCoin;
    // The tutorial overlay (null once skipped).
    BtnSpritePtr skip_btn;
    std::shared_ptr<BitmapSquare> fingerPush, finger, fingerLabel, fingerDirect;
    EndBoardPtr endBoard;
    SkillBarPtr skillBar;

    // Read-outs for the driver and tests.
    int distanceScore() const { return _distanceScore; }
    // The state a pause interrupted (0, 1 or 2); none while not paused.
    std::optional<int> pausedState() const { return pausedState_; }
    // The four digits the score counter shows.
    std::string counterText() const;
    bool tutorialShown() const { return skip_btn != nullptr; }

    // The stars a score earns: one per 400 points, at most 3.
    static int starsFor(int score);

  private:
    void buildTutorial();
    void removeTutorial();
    void tutorialTick();
    void Skip();
    void onWin();
    void onLose();
    void winEnd();
    void lossEnd();
    // The win end's and loss end's records and save, the board, the coins.
    void recordWin();
    void recordLoss();
    void showEndBoard(int titleFace);
    void addCoins(bool showCounter);
    void Continue();
    void Again();
    void Menu();
    void switchSound();
    void switchMusic();
    void touch(bool down);
    void saveLevels();
    void saveGoods();
    void reportSave(bool saved);

    int LevelScore_ = 0;
    // Running ticks, never reset: a run's first point comes after 1 to 10 running ticks.
    int _distanceScore = 0;
    std::optional<int> pausedState_;
    bool saveFailureTold_ = false;
    std::optional<RadioBox> pauseGroup_, skipGroup_;
    rt::Connection parsed_, won_, lost_;
    std::vector<rt::Connection> input_;
};
