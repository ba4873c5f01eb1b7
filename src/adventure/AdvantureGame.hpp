#pragma once
// Scene 6: the adventure run. An endless flight over a flat floor (Ground2), scored by distance
// alone and ended only by the bird's loss. It waits with the finger picture until the first
// press anywhere (the pause button too); while the screen is held a circle pulses around the
// pointer. Paused behind the shared pause board; continue returns to the waiting phase. The
// loss saves the best score of the level last chosen, and nothing else.

#include <memory>

#include "art/BitmapSquare.hpp"
#include "run/RunScene.hpp"
#include "runtime/Scoped.hpp"
#include "runtime/Shape.hpp"
#include "world/GridInfo.hpp"
#include "world/Ground2.hpp"

class AdvantureGame : public RunScene {
  public:
    AdvantureGame();
    ~AdvantureGame() override;

    void onStart() override;
    void onUpdate() override;
    void onEnd() override;

    // The pause button's click: the shadow fades in, the board slides in, the world stops.
    void pauseGame() override;

    // The touch circle's radius in pixels.
    double fingerR = 0;

    Ground2Ptr ground;
    // The run's own pieces beside the shared ones: the touch circle, the waiting finger.
    rt::ShapePtr circleLayer;
    std::shared_ptr<BitmapSquare> finger;

  protected:
    // The adventure flies while it runs: its first press starts play.
    bool flies() const override { return gameState == RUNNING; }
    void flyHold(bool down) override {
        if (down)
            press();
        else
            release();
    }

  private:
    void levelReady(LevelGrid grid);
    void press();
    void release();
    void lost();
    void lossEnd();
    void continueGame();
    void drawCircle();
    void stopListening();

    rt::ScopedConnection down_, up_, gameOver_, parsed_;
};
