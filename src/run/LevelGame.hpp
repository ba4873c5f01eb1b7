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
#include "run/GhostBird.hpp"
#include "run/RunRecorder.hpp"
#include "run/RunScene.hpp"
#include "run/SkillBar.hpp"
#include "run/TotalCoin.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Event.hpp"
#include "runtime/Scoped.hpp"
#include "world/Ground.hpp"

class LevelGame : public RunScene, public SkillBarOwner {
  public:
    static constexpr int WON = 1;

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

    int LevelStar = 0;
    GroundPtr ground;

    // The run's own pieces beside the shared ones (display names as the fields): the skill bar's
    // layer above the main layer, the coin counter, the tutorial overlay (null once skipped).
    rt::ContainerPtr skillBar_sprite;
    std::shared_ptr<TotalCoin> totalCoin;
    BtnSpritePtr skip_btn;
    std::shared_ptr<BitmapSquare> fingerPush, finger, fingerLabel, fingerDirect;
    SkillBarPtr skillBar;

    // Read-outs for the driver and tests.
    // The state a pause interrupted (0, 1 or 2); none while not paused.
    std::optional<int> pausedState() const { return pausedState_; }
    // The four digits the score counter shows.
    std::string counterText() const;
    bool tutorialShown() const { return skip_btn != nullptr; }

    // The stars a score earns: one per 400 points, at most 3.
    static int starsFor(int score);

    // The next run plays this recorded run again: it starts as the recorded one did (its seed,
    // goods, distance phase, carried bursts and clock phases), without a ghost, and makes none.
    // The caller feeds the recorded inputs and holds the saves.
    static void replayNext(replay::Run run) { next_ = std::move(run); }
    static void forgetReplay() { next_.reset(); }
    bool replaying() const { return replay_.has_value(); }
    const GhostBirdPtr& ghost() const { return ghost_; }
    const RunRecorder& recorder() const { return recorder_; }

  protected:
    // The level run flies from the skip on, while it runs.
    bool flies() const override { return gameInited && gameState == RUNNING; }
    void flyHold(bool down) override { touch(down); }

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
    // The level's best score as saved before this run's result is recorded.
    int savedBest() const;
    // The result board, with the "NEW BEST" badge armed when the run beat a best above 0.
    void showEndBoard(int titleFace, int bestBefore);
    void addCoins(bool showCounter);
    void Continue();
    void touch(bool down);
    // The run's start: reseeds the random source from the run's own seed and records (or, for
    // a replay, puts back) everything the run depends on.
    void beginRun();
    // The level's stored ghost, if ghosts are on and it is sound (a damaged one is set aside).
    void loadGhost();
    // After a running (or fly-off) tick: the bird's place goes into the path, the ghost moves.
    void trackPath();
    // At the run's end: a new best score makes this run's path the level's ghost (saved with the
    // level list), and the recording becomes the last finished run.
    void endRecording(bool won);
    std::optional<std::string> newBestPath(int bestBefore) const;

    RunRecorder recorder_;
    std::optional<replay::Run> replay_;
    static inline std::optional<replay::Run> next_;
    GhostBirdPtr ghost_;
    std::optional<std::string> ghostToSave_;

    std::optional<int> pausedState_;
    std::optional<RadioBox> skipGroup_;
    rt::ScopedConnection parsed_, won_, lost_;
    std::vector<rt::ScopedConnection> input_;
};
