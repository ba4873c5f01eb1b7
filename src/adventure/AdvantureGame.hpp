#pragma once
// Scene 6: the adventure run. An endless flight over a flat floor (Ground2), scored by distance
// alone and ended only by the bird's loss. It waits with the finger picture until the first
// press anywhere (the pause button too); while the screen is held a circle pulses around the
// pointer. Paused behind the shared pause board; continue returns to the waiting phase. The
// loss saves the best score of the level last chosen, and nothing else.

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
#include "runtime/Shape.hpp"
#include "shell/GameScene.hpp"
#include "world/GridInfo.hpp"
#include "world/Ground2.hpp"
#include "world/GroundOwner.hpp"

class AdvantureGame : public GameScene, public GroundOwner {
  public:
    AdvantureGame();
    ~AdvantureGame() override;

    void onStart() override;
    void onUpdate() override;
    void onEnd() override;

    int LevelScore() const override { return LevelScore_; }
    void setLevelScore(int v) override;

    // The pause button's click: the shadow fades in, the board slides in, the world stops.
    void pauseGame();

    static constexpr int RUNNING = 0, LOST = 2, HALTED = 9999;

    // The running-tick counter: belongs to the scene object, not reset between runs.
    int _distanceScore = 0;
    int gameState = RUNNING;
    // Play has started: false until the first press of a run, and again after each continue.
    bool gameInited = false;
    bool fingerDown = false;
    int gameLevel = 0;
    // The touch circle's radius in pixels.
    double fingerR = 0;

    LevelGrid LevelMap;
    Ground2Ptr ground;
    HeroPtr hero;

    rt::ContainerPtr sprite, bgLayer, roadLayer, heroLayer, boomsLayer;
    rt::BitmapPtr stageShadow;
    BtnSpritePtr pause_btn;
    rt::ShapePtr circleLayer;
    rt::BitmapPtr pauseShadow;
    PauseBoardPtr pauseBoard;
    rt::BitmapPtr scoreTitle;
    std::vector<std::shared_ptr<BitmapSquare>> scoreArray;
    std::shared_ptr<BitmapSquare> finger;
    EndBoardPtr endBoard;

  private:
    void levelReady(LevelGrid grid);
    void press();
    void release();
    void lost();
    void lossEnd();
    void continueGame();
    void drawCircle();
    void stopListening();

    int LevelScore_ = 0;
    std::optional<RadioBox> pauseGroup_;
    rt::Connection down_, up_, gameOver_, parsed_;
};
