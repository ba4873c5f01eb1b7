// The pause board, the result board and the coin counter on the real root: their looks, their
// timings, taps on their controls, and what is left once they leave the stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "run/EndBoard.hpp"
#include "run/PauseBoard.hpp"
#include "run/TotalCoin.hpp"
#include "runtime/Tween.hpp"
#include "shell/GameSceneControl.hpp"
#include "sound/SOUND.hpp"
#include "world/WorldFixture.hpp"

namespace {

int count(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
}

class PauseBoardTest : public ::testing::Test {
  protected:
    TestGame game;
    PauseBoardPtr board;
    int pauses = 0, continues = 0, agains = 0, menus = 0, sounds = 0, musics = 0;

    // Places the board at its hidden position, x 480, from which it slides to 380. The switches
    // take their looks from the pause flags while the board is built, so a test sets those flags
    // before calling this.
    void build() {
        board = rt::make<PauseBoard>();
        board->setX(480);
        board->setY(25);
        board->FunPause = [this] { ++pauses; };
        board->FunContinue = [this] { ++continues; };
        board->FunAgain = [this] { ++agains; };
        board->FunMenu = [this] { ++menus; };
        board->FunSound = [this] { ++sounds; };
        board->FunMusic = [this] { ++musics; };
        game.stage().addChild(board);
    }
    void seconds(double s) { game.advance(s * 1000); }
    int frameOf(int i) const { return board->btnsArray[size_t(i)]->currentFrame(); }
};

TEST_F(PauseBoardTest, ControlsStandInAColumnAndStartHidden) {
    build();
    const char* names[] = {"btn_continue", "btn_again", "btn_menu", "btn_sound", "btn_music"};
    ASSERT_EQ(board->btnsArray.size(), 5u);
    // The rows are 52 px apart, which puts the controls at y 5, 57, 109, 161 and 213.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(board->btnsArray[size_t(i)]->name(), names[i]);
        EXPECT_EQ(board->btnsArray[size_t(i)]->x(), 22);
        EXPECT_EQ(board->btnsArray[size_t(i)]->y(), 52 * i + 5);
        EXPECT_EQ(game.findControl(names[i]), nullptr) << "a hidden board takes no input";
    }
    EXPECT_FALSE(board->visible());
    EXPECT_FALSE(board->boardOn);
}

TEST_F(PauseBoardTest, SwitchesStartInTheLookOfThePauseFlags) {
    // Frame 1 is the on look (state 1), frame 3 the off look (state 2).
    struct Case {
        bool soundPaused, musicPaused;
        int soundFrame, musicFrame;
    } cases[] = {
        {false, false, 1, 1}, {false, true, 1, 3}, {true, false, 3, 1}, {true, true, 3, 3}};
    for (const auto& c : cases) {
        game.sound().pauseSound = c.soundPaused;
        game.sound().pauseMusic = c.musicPaused;
        build();
        EXPECT_EQ(frameOf(3), c.soundFrame) << c.soundPaused << c.musicPaused;
        EXPECT_EQ(frameOf(4), c.musicFrame) << c.soundPaused << c.musicPaused;
        // Taken off the stage so that the next round's board does not share it with this one.
        game.stage().removeChild(*board);
    }
}

TEST_F(PauseBoardTest, SlidesInOverOneSecondAndItsSwitchesFlip) {
    build();
    board->showOut();
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(board->visible());
    EXPECT_TRUE(board->boardOn);
    // Halfway in time. The test asks just for a place strictly between the two ends, so it does
    // not depend on the easing curve.
    seconds(0.5);
    EXPECT_GT(board->x(), 380);
    EXPECT_LT(board->x(), 480);
    // 1.05 s in total, just past the one-second slide.
    seconds(0.55);
    EXPECT_DOUBLE_EQ(board->x(), 380);

    ASSERT_TRUE(game.tapControl("btn_music"));
    EXPECT_EQ(musics, 1);
    // Frames come in pairs, one pair for each state: with whole division 1 and 2 give state 1, and
    // 3 and 4 give state 2. The check therefore holds on either frame of the off state.
    EXPECT_EQ((frameOf(4) + 1) / 2, 2) << "the music switch now shows its off state";
    ASSERT_TRUE(game.tapControl("btn_sound"));
    EXPECT_EQ(sounds, 1);
    // Again and menu only call their owner; the board stays where it is.
    ASSERT_TRUE(game.tapControl("btn_again"));
    ASSERT_TRUE(game.tapControl("btn_menu"));
    EXPECT_EQ(agains, 1);
    EXPECT_EQ(menus, 1);
    // Longer than a slide back takes, so one started by again or menu would show in the position.
    seconds(1);
    EXPECT_DOUBLE_EQ(board->x(), 380);
    EXPECT_TRUE(board->visible());
    EXPECT_EQ(continues, 0);
}

TEST_F(PauseBoardTest, ContinueWhileSlidingInGoesBackAtOnceAndContinuesOnce) {
    build();
    board->showOut();
    seconds(0.3);
    ASSERT_TRUE(game.tapControl("btn_continue"));
    // The slide back replaces the slide in, which still had 0.7 s to go.
    EXPECT_TRUE(board->slidingBack());
    // The slide back takes 0.5 s. At 0.45 s the run is not yet continued and the board still
    // counts as on; at 0.55 s both have changed.
    seconds(0.45);
    EXPECT_EQ(continues, 0);
    EXPECT_TRUE(board->boardOn);
    seconds(0.1);
    EXPECT_EQ(continues, 1);
    EXPECT_DOUBLE_EQ(board->x(), 480);
    EXPECT_FALSE(board->visible());
    EXPECT_FALSE(board->boardOn);
    // Covers the 0.7 s that the interrupted slide in had left, in case it was merely paused.
    seconds(2);
    EXPECT_EQ(continues, 1) << "the slide in never comes back to life";
    EXPECT_DOUBLE_EQ(board->x(), 480);
}

TEST_F(PauseBoardTest, ADoubleTapOnContinueContinuesOnce) {
    build();
    board->showOut();
    seconds(1.1);
    ASSERT_TRUE(game.tapControl("btn_continue"));
    // Still inside the 0.5 s slide back, so the second tap and the direct hideIn both meet a board
    // that is already leaving.
    seconds(0.2);
    ASSERT_TRUE(game.tapControl("btn_continue"));
    board->hideIn();
    // Back at 0.5 s after the first tap: the second did not restart the slide.
    seconds(0.35);
    EXPECT_EQ(continues, 1);
    EXPECT_FALSE(board->visible());
    seconds(1);
    EXPECT_EQ(continues, 1);
    // Shown again, it continues again.
    board->showOut();
    seconds(1.1);
    ASSERT_TRUE(game.tapControl("btn_continue"));
    seconds(0.6);
    EXPECT_EQ(continues, 2);
    EXPECT_EQ(pauses, 2);
}

TEST_F(PauseBoardTest, APauseDuringTheSlideBackKeepsTheBoardOpen) {
    build();
    board->showOut();
    seconds(1.1);
    board->hideIn();
    // The slide back is 0.2 s in, with its call to FunContinue still 0.3 s ahead.
    seconds(0.2);
    board->showOut();
    // Long enough for both the rest of the old slide back and the whole new slide in.
    seconds(1.5);
    EXPECT_EQ(continues, 0) << "the old slide back must not continue a run paused again";
    EXPECT_DOUBLE_EQ(board->x(), 380);
    EXPECT_TRUE(board->boardOn);
    EXPECT_FALSE(board->slidingBack());
}

TEST_F(PauseBoardTest, LeavingTheStageWhileSlidingBackCallsNobodyLater) {
    build();
    board->showOut();
    seconds(1.1);
    board->hideIn();
    seconds(0.1);
    game.stage().removeChild(*board);
    // Removal must end the board's tweens at once. A slide back still alive would call FunContinue
    // 0.4 s later, on an owner that has moved on.
    EXPECT_EQ(rt::Tween::countOf(board.get()), 0);
    seconds(2);
    EXPECT_EQ(continues, 0);
    // Dropped while sliding, it leaves no tween holding a dead board.
    board->showOut();
    board.reset();
    seconds(2);
}

class EndBoardTest : public ::testing::Test {
  protected:
    TestGame game;
    EndBoardPtr board;
    bool starsFullAtEnd = false;

    // As the level run does: build, add, count Score and Star up over 2 s after 2 s.
    void build(int score, int stars, EndBoardLayout layout = EndBoardLayout::level()) {
        // The board is added before its tween is made, so the drop and the delay of the count run
        // from about the same moment. The count then lasts from 2 s to 4 s.
        board = rt::make<EndBoard>(layout);
        game.stage().addChild(board);
        // The callback holds the board weakly. A strong reference would let the tween keep alive a
        // board that everybody else has dropped.
        std::weak_ptr<EndBoard> w = board;
        rt::Tween::to(board, 2,
                      {rt::intProp(board, &EndBoard::Score, &EndBoard::setScore, score),
                       rt::intProp(board, &EndBoard::Star, &EndBoard::setStar, stars)})
            .delay(2)
            .onComplete([this, w] {
                auto b = w.lock();
                starsFullAtEnd = true;
                // Noted before calculateEnd runs, so that a star filled by that call could not
                // pass for one filled during the count.
                for (auto& s : b->starArray) starsFullAtEnd = starsFullAtEnd && s->Step() == 1;
                b->calculateEnd();
            });
    }
    void seconds(double s) { game.advance(s * 1000); }
    // A star at step 1 is full.
    int starsFull() const {
        int n = 0;
        for (auto& s : board->starArray) n += s->Step() == 1;
        return n;
    }
};

TEST_F(EndBoardTest, DropsLandsAndCountsUpOnTime) {
    build(123, 2);
    EXPECT_DOUBLE_EQ(board->x(), 140);
    EXPECT_DOUBLE_EQ(board->y(), -200);
    EXPECT_EQ(board->bTitle->Face(), 1);
    EXPECT_EQ(FourDigits::text(board->Score()), "0000");
    seconds(0.95);
    // The small margin allows for rounding close to the landing height of 67.
    EXPECT_LT(board->y(), 67 + 1e-9);
    EXPECT_EQ(count(game.started(), "GAME_Lost"), 0);
    seconds(0.1);
    EXPECT_DOUBLE_EQ(board->y(), 67);
    EXPECT_EQ(count(game.started(), "GAME_Lost"), 1) << "it plays on landing, won or lost";
    seconds(0.9);
    // 1.95 s in total, just short of the start of the count. One second later the score must lie
    // strictly between its two ends.
    EXPECT_EQ(board->Score(), 0) << "the count starts at 2 s";
    seconds(1.0);
    EXPECT_GT(board->Score(), 0);
    EXPECT_LT(board->Score(), 123);
    EXPECT_EQ(game.findControl("btn_menu"), nullptr) << "no way on before the count ends";
    EXPECT_EQ(game.findControl("btn_back"), nullptr);
    EXPECT_FALSE(board->controlsShown());
    // Reaches 3.9 s, before the count ends. The 0.15 s after it passes 4 s, and the controls, the
    // final values and the sound must then have arrived together.
    seconds(0.95);
    EXPECT_EQ(count(game.started(), "GAME_CalcuateScore"), 0);
    seconds(0.15);
    EXPECT_TRUE(board->controlsShown());
    EXPECT_EQ(board->Score(), 123);
    EXPECT_EQ(board->Star(), 2);
    // 123 is shown as "0123", so digit 1 is 1 and digit 3 is 3.
    EXPECT_EQ(board->numberArray[1]->Step(), 1);
    EXPECT_EQ(board->numberArray[3]->Step(), 3);
    EXPECT_EQ(count(game.started(), "GAME_CalcuateScore"), 1);
    ASSERT_NE(game.findControl("btn_menu"), nullptr);
    ASSERT_TRUE(game.tapControl("btn_back"));
    EXPECT_EQ(game.sceneNumber(), 3);
}

TEST_F(EndBoardTest, MenuLeadsToTheTitle) {
    build(5, 1);
    seconds(4.1);
    ASSERT_TRUE(game.tapControl("btn_menu"));
    EXPECT_EQ(game.sceneNumber(), 1);
}

TEST_F(EndBoardTest, StarsFillForTheRunsStarsAndNoMore) {
    for (int stars : {0, 1, 3}) {
        build(40, stars);
        seconds(4.1);
        EXPECT_EQ(starsFull(), stars) << stars;
        EXPECT_EQ(board->Star(), stars);
        // Matters for three stars, where the last one must fill within the count. With fewer the
        // first half is true and the flag is not looked at.
        EXPECT_TRUE(starsFull() < 3 || starsFullAtEnd) << "all three fill before the count ends";
        game.stage().removeChild(*board);
    }
}

TEST_F(EndBoardTest, ScoreAndStarTakeWholeValuesAndStarsNeverEmpty) {
    build(0, 0);
    // A count-up passes through fractions, and the setter cuts them off: 12.9 becomes 12, shown as
    // "0012". Values below zero are held at 0.
    board->setScore(12.9);
    EXPECT_EQ(board->Score(), 12);
    EXPECT_EQ(board->numberArray[2]->Step(), 1);
    EXPECT_EQ(board->numberArray[3]->Step(), 2);
    board->setScore(-3);
    EXPECT_EQ(board->Score(), 0);
    EXPECT_EQ(board->numberArray[3]->Step(), 0);
    board->setStar(2.99);
    EXPECT_EQ(board->Star(), 2);
    // Held at three, the number of stars on the board.
    board->setStar(7);
    EXPECT_EQ(board->Star(), 3);
    // A lower value leaves full stars as they are: filling goes one way.
    board->setStar(1);
    EXPECT_EQ(starsFull(), 3);
}

TEST_F(EndBoardTest, TheAdventureBoardHasNoStarsAndSitsLower) {
    build(9, 0, EndBoardLayout::adventure());
    // The adventure layout makes no stars, yet it is given the same count-up. Setting Star must
    // therefore work with an empty array, and the controls must still appear after 4 s.
    EXPECT_TRUE(board->starArray.empty());
    EXPECT_DOUBLE_EQ(board->bTitle->y(), 40);
    EXPECT_DOUBLE_EQ(board->scoreLabel->y(), 110);
    EXPECT_DOUBLE_EQ(board->numberArray[0]->x(), 85);
    // Digits stand 25 px apart, so the fourth is at 85 + 3 * 25 = 160.
    EXPECT_DOUBLE_EQ(board->numberArray[3]->x(), 160);
    EXPECT_DOUBLE_EQ(board->numberArray[0]->y(), 105);
    seconds(4.1);
    EXPECT_TRUE(board->controlsShown());
    EXPECT_EQ(board->Score(), 9);
}

// The badge for a new best: nothing until the count-up ends, then a fade over half a second,
// taking no input, with the board's controls and texts as they are without it.
TEST_F(EndBoardTest, ANewBestFadesInWhenTheCountEnds) {
    auto boxOf = [&](const char* name) {
        rt::Rect b = game.findControl(name)->getBounds(nullptr);
        return std::array<double, 4>{b.x, b.y, b.width, b.height};
    };
    build(123, 2);
    seconds(4.1);
    ASSERT_FALSE(board->newBest) << "no badge unless marked";
    const auto menuWithout = boxOf("btn_menu"), backWithout = boxOf("btn_back");
    const size_t piecesWithout = board->numChildren();
    game.stage().removeChild(*board);

    build(123, 2);
    board->markNewBest();
    seconds(3.99);
    EXPECT_FALSE(board->newBest);
    seconds(0.02);
    ASSERT_TRUE(board->controlsShown());
    ASSERT_TRUE(board->newBest);
    EXPECT_EQ(board->newBest->name(), "newBest");
    EXPECT_LT(board->newBest->alpha(), 0.1);
    EXPECT_EQ(board->numChildren(), piecesWithout + 1);
    seconds(EndBoard::kNewBestFadeS);
    EXPECT_DOUBLE_EQ(board->newBest->alpha(), 1);
    EXPECT_EQ(game.findControl("newBest"), nullptr) << "it takes no input";
    rt::Rect badge = board->newBest->getBounds(nullptr);
    rt::DisplayObject* hit =
        game.stage().targetAt(badge.x + badge.width / 2, badge.y + badge.height / 2);
    for (; hit; hit = hit->parent()) EXPECT_NE(hit, board->newBest.get());
    EXPECT_EQ(boxOf("btn_menu"), menuWithout);
    EXPECT_EQ(boxOf("btn_back"), backWithout);
    EXPECT_EQ(FourDigits::text(board->Score()), "0123");
    EXPECT_EQ(count(game.started(), "GAME_CalcuateScore"), 2);
    ASSERT_TRUE(game.tapControl("btn_back"));
    EXPECT_EQ(game.sceneNumber(), 3);
}

TEST_F(EndBoardTest, ABadgeMidFadeGoesWithTheBoard) {
    build(50, 1);
    board->markNewBest();
    seconds(4.2);
    ASSERT_TRUE(board->newBest);
    auto badge = board->newBest;
    auto pixels = badge->picture();
    game.stage().removeChild(*board);
    EXPECT_FALSE(board->newBest);
    EXPECT_TRUE(pixels->disposed());
    EXPECT_EQ(rt::Tween::countOf(badge.get()), 0);
    const double alpha = badge->alpha();
    seconds(1);
    EXPECT_EQ(badge->alpha(), alpha);
}

TEST_F(EndBoardTest, LeavingTheStageMidCountLeavesNothingThatActsLater) {
    build(300, 3);
    // Half a second into the count, with score and stars both partly up.
    seconds(2.5);
    // The pictures are fetched now because leaving the stage empties the board and disposes them.
    auto bgPicture = board->bg->picture();
    auto captionPicture = board->scoreLabel->picture();
    game.stage().removeChild(*board);
    EXPECT_EQ(rt::Tween::countOf(board.get()), 0);
    EXPECT_EQ(board->numChildren(), 0);
    EXPECT_TRUE(bgPicture->disposed());
    EXPECT_TRUE(captionPicture->disposed());
    const int calcs = count(game.started(), "GAME_CalcuateScore");
    // Runs to 5.5 s, past the 4 s at which the count would have finished and played its sound.
    seconds(3);
    EXPECT_EQ(count(game.started(), "GAME_CalcuateScore"), calcs);
    // A direct call after removal must do nothing: the controls may not appear on a board that has
    // left.
    board->calculateEnd();
    EXPECT_FALSE(board->controlsShown());
    board->bTitle->setFace(0);  // an owner setting the title late still finds it
}

TEST(TotalCoinTest, ShowsOneDimDigitWithTheCoinToItsLeft) {
    TestGame game;
    auto coins = rt::make<TotalCoin>();
    game.stage().addChild(coins);
    // One digit with no leading zeros, unlike the result board, which pads its score to four.
    coins->setScore(7);
    ASSERT_EQ(coins->digitCount(), 1);
    EXPECT_EQ(coins->digits()[0]->Step(), 7);
    EXPECT_EQ(coins->digits()[0]->Face(), 0);
    ASSERT_TRUE(coins->labelIcon);
    EXPECT_DOUBLE_EQ(coins->labelIcon->x(), -40);
    EXPECT_DOUBLE_EQ(coins->labelIcon->y(), 5);
    // Going from 7 to 12 adds a digit, so the counter has to grow its row while it is on the
    // stage.
    coins->setScore(12);
    ASSERT_EQ(coins->digitCount(), 2);
    EXPECT_DOUBLE_EQ(coins->digits()[1]->x() - coins->digits()[0]->x(), 25);
    // Held before the removal, so that the disposal of the coin's picture can be checked after the
    // counter has emptied itself.
    auto icon = coins->labelIcon->picture();
    game.stage().removeChild(*coins);
    EXPECT_TRUE(icon->disposed());
    EXPECT_EQ(coins->numChildren(), 0);
}

}  // namespace
