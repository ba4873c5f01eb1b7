// The adventure run: waiting, the first press, the touch circle, pause and continue, the loss
// and what it saves, the teardown.
#include <gtest/gtest.h>

#include <optional>

#include "adventure/AdventureFixture.hpp"
#include "bird/SkillBox.hpp"
#include "run/PauseBoard.hpp"
#include "runtime/Tween.hpp"
#include "save/ComInfo.hpp"
#include "save/DataCookie.hpp"
#include "sound/SOUND.hpp"

namespace {

// Flies a few ticks, pauses with the pause button and taps continue once the board is in.
void flyPauseAndContinue(AdventureGame& game, int flyTicks) {
    game.press(240, 160);
    game.ticks(flyTicks);
    game.release(240, 160);
    ASSERT_TRUE(game.tapControl("pause_btn"));
    game.ticks(40);
    ASSERT_TRUE(game.tapControl("btn_continue"));
}

// Starts play (at the given score, if any), then lets the bird drop onto the floor and stay
// there until the run is lost; returns after the loss end's tick.
void loseRun(AdventureGame& game, AdvantureGame& run, std::optional<int> score = std::nullopt) {
    game.press(240, 160);
    game.ticks(1);
    if (score) run.setLevelScore(*score);
    game.release(240, 160);
    for (int i = 0; i < 400 && run.gameState == AdvantureGame::RUNNING; ++i) game.ticks(1);
    game.ticks(1);
}

TEST(AdventureRun, WaitsWithTheFingerUntilTheFirstPress) {
    AdventureGame game;
    auto& run = game.startRun();
    EXPECT_EQ(game.started(), (std::vector<std::string>{"BG_SOUND01"}));
    ASSERT_TRUE(run.finger && run.finger->onStage());
    ASSERT_TRUE(game.findControl("pause_btn"));
    game.ticks(60);
    EXPECT_EQ(run.hero->x(), 150);
    EXPECT_EQ(run.hero->y(), 150);
    EXPECT_EQ(run.ground->cameraX, 0);
    EXPECT_EQ(run.LevelScore(), 0);
    EXPECT_FALSE(run.gameInited);

    game.press(300, 100);
    EXPECT_FALSE(run.finger);
    EXPECT_TRUE(run.gameInited);
    game.ticks(2);
    EXPECT_LT(run.hero->y(), 150);  // climbing at once
    EXPECT_EQ(run.ground->cameraX, 6);
}

TEST(AdventureRun, TheCircleGrowsToTwentyTwoAndStartsAgainWhileHeld) {
    AdventureGame game;
    auto& run = game.startRun();
    game.press(200, 120);
    game.move(210, 130);
    std::vector<double> drawn;
    for (int i = 0; i < 13; ++i) {
        drawn.push_back(run.fingerR);  // the radius the next tick draws
        game.ticks(1);
        // One outline, centred on the pointer.
        rt::Rect b = run.circleLayer->graphics().bounds();
        EXPECT_NEAR(b.x + b.width / 2, 210, 1);
        EXPECT_NEAR(b.y + b.height / 2, 130, 1);
    }
    EXPECT_EQ(drawn, (std::vector<double>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 0}));
    game.release(210, 130);
    game.ticks(1);
    EXPECT_EQ(run.fingerR, 0);
    EXPECT_TRUE(run.circleLayer->graphics().bounds().isEmpty());
}

TEST(AdventureRun, APressOnThePauseButtonStartsPlayAndItsClickPauses) {
    AdventureGame game;
    auto& run = game.startRun();
    ASSERT_TRUE(game.tapControl("pause_btn"));
    EXPECT_TRUE(run.gameInited);
    EXPECT_FALSE(run.finger);
    EXPECT_EQ(run.gameState, AdvantureGame::HALTED);
    EXPECT_TRUE(game.root().worldPause);
    EXPECT_TRUE(run.pauseBoard->boardOn);
    EXPECT_FALSE(run.pause_btn->visible());
    game.ticks(40);
    EXPECT_TRUE(game.findControl("btn_continue"));
    EXPECT_EQ(run.ground->cameraX, 0);
}

// A real tap lasts a few ticks, during which the circle is drawn around the finger, over the
// pause button: the release must still reach the button, whether the press started play or not.
TEST(AdventureRun, ThePauseButtonHeldForSomeTicksPausesOnRelease) {
    for (bool waiting : {true, false}) {
        for (int hold : {1, 4, 11, 12}) {
            AdventureGame game;
            auto& run = game.startRun();
            if (!waiting) {
                game.press(240, 160);
                game.ticks(5);
                game.release(240, 160);
            }
            rt::Rect b = game.findControl("pause_btn")->getBounds(nullptr);
            const double x = b.x + b.width / 2, y = b.y + b.height / 2;
            game.press(x, y);
            game.ticks(hold);
            ASSERT_FALSE(run.circleLayer->graphics().bounds().isEmpty());
            game.release(x, y);
            EXPECT_EQ(run.gameState, AdvantureGame::HALTED) << waiting << " " << hold;
            EXPECT_TRUE(run.pauseBoard->boardOn) << waiting << " " << hold;
        }
    }
}

TEST(AdventureRun, ContinueReturnsToWaitingWithoutTheFinger) {
    AdventureGame game;
    auto& run = game.startRun();
    flyPauseAndContinue(game, 10);
    game.press(100, 100);  // held through the fades
    game.ticks(40);        // the board slides back, then the shadow fades
    EXPECT_TRUE(run.circleLayer->graphics().bounds().isEmpty());
    game.release(100, 100);
    EXPECT_FALSE(run.gameInited);
    EXPECT_EQ(run.gameState, AdvantureGame::RUNNING);
    EXPECT_FALSE(game.root().worldPause);
    EXPECT_FALSE(run.pauseShadow->visible());
    EXPECT_TRUE(game.findControl("pause_btn"));
    EXPECT_FALSE(run.finger);
    const double camera = run.ground->cameraX, y = run.hero->y();
    game.ticks(30);
    EXPECT_EQ(run.ground->cameraX, camera);
    EXPECT_EQ(run.hero->y(), y);
    game.press(240, 160);
    game.ticks(1);
    EXPECT_EQ(run.ground->cameraX, camera + 3);
    // The circle of the new press starts its cycle afresh: drawn at 0, now 2.
    EXPECT_EQ(run.fingerR, 2);
}

// A pause during a continue's fade: the old fade must not resume the run behind the board.
TEST(AdventureRun, APauseDuringTheContinueFadeStaysPaused) {
    AdventureGame game;
    auto& run = game.startRun();
    flyPauseAndContinue(game, 5);
    game.advance(600);  // slid back (0.5 s); the shadow's 0.5 s fade has begun
    ASSERT_TRUE(run.pauseShadow->visible());
    ASSERT_TRUE(run.pause_btn->visible());
    // The fading shadow lies over the faint pause button and takes the tap itself, so the
    // pause comes the way the button's click brings it.
    run.pauseGame();
    game.ticks(60);
    EXPECT_EQ(run.gameState, AdvantureGame::HALTED);
    EXPECT_TRUE(game.root().worldPause);
    EXPECT_TRUE(run.pauseShadow->visible());
    EXPECT_NEAR(run.pauseShadow->alpha(), 1, 1e-9);
    // A press behind the open board starts nothing.
    const double camera = run.ground->cameraX;
    game.press(100, 100);
    game.ticks(30);
    EXPECT_EQ(run.ground->cameraX, camera);
    // And the board still leads back.
    ASSERT_TRUE(game.tapControl("btn_continue"));
    game.ticks(40);
    EXPECT_EQ(run.gameState, AdvantureGame::RUNNING);
    EXPECT_FALSE(game.root().worldPause);
}

// A run left while a continue's fades are pending: they belong to the old run and must not
// reach the next one (its shadow, its waiting phase).
TEST(AdventureRun, ANewRunIsNotReachedByTheOldRunsFades) {
    AdventureGame game;
    game.startRun();
    flyPauseAndContinue(game, 5);
    game.advance(600);  // slid back; the shadow's fade and the button's fade-in are running
    auto& run = game.startRun();
    game.press(240, 160);
    game.ticks(40);
    EXPECT_TRUE(run.gameInited);
    EXPECT_EQ(run.ground->cameraX, 3 * 40);
    EXPECT_NEAR(run.pause_btn->alpha(), 1, 1e-9);
}

TEST(AdventureRun, ADoubleTapOnContinueContinuesOnce) {
    AdventureGame game;
    auto& run = game.startRun();
    flyPauseAndContinue(game, 0);
    game.advance(200);
    game.tapControl("btn_continue");  // the board is on its way back
    game.advance(400);                // the first slide-back has ended: the button fades in
    ASSERT_TRUE(run.pause_btn->visible());
    double alpha = run.pause_btn->alpha();
    // A second continue would start the fade again from 0.
    for (int i = 0; i < 60; ++i) {
        game.advance(20);
        EXPECT_GE(run.pause_btn->alpha(), alpha);
        alpha = run.pause_btn->alpha();
    }
    EXPECT_NEAR(alpha, 1, 1e-9);
}

TEST(AdventureRun, ABirdAtTheTopOfTheStageTouchesNothing) {
    AdventureGame game;
    auto& run = game.startRun();
    const int before = Booms::liveCount();
    game.climbToTop(run);
    game.ticks(600);
    EXPECT_LT(run.hero->y(), 20);
    EXPECT_EQ(Booms::liveCount(), before);
    EXPECT_EQ(run.gameState, AdvantureGame::RUNNING);
    for (auto& tuft : run.ground->grassArray()) EXPECT_EQ(tuft->Step(), 0);
}

TEST(AdventureRun, TheLossSavesOnlyTheBestScoreOfTheChosenLevel) {
    AdventureGame game;
    ComInfo::LevelState = {{1, 3, 700}, {1, 2, 500}, {0, 0, 0}};
    ComInfo::GoodsState.coins = 10;
    ComInfo::updateCookie();
    ComInfo::updateGoodsCookie();
    auto& run = game.startRun(1);
    loseRun(game, run, 900);
    EXPECT_EQ(run.gameState, AdvantureGame::HALTED);
    // The score went on counting while the bird fell.
    ASSERT_GE(run.LevelScore(), 900);
    auto expected =
        std::vector<std::array<int, 3>>{{1, 3, 700}, {1, 2, run.LevelScore()}, {0, 0, 0}};
    EXPECT_EQ(ComInfo::LevelState, expected);
    EXPECT_EQ(ComInfo::GoodsState.coins, 10);
    // A relaunch reads the same.
    game.rebuild();
    EXPECT_EQ(ComInfo::LevelState, expected);
    EXPECT_EQ(ComInfo::GoodsState.coins, 10);
}

TEST(AdventureRun, AnUnsavedScoreIsSaidOnceLikeTheLevelRuns) {
    AdventureGame game;
    testing::internal::CaptureStderr();
    game.storeInMemoryOnly();
    ASSERT_FALSE(ComInfo::cookie().persistent());
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        auto& run = game.startRun(0);
        loseRun(game, run, 300 + i);
        EXPECT_EQ(run.gameState, AdvantureGame::HALTED);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("could not be saved"), err.rfind("could not be saved")) << err;
    EXPECT_NE(err.find("AdvantureGame: progress could not be saved"), std::string::npos) << err;
    EXPECT_GE(ComInfo::LevelState[0][ComInfo::SCORE], 301) << "the score is kept in memory";
}

TEST(AdventureRun, ALowerScoreKeepsTheBest) {
    AdventureGame game;
    ComInfo::LevelState[0] = {0, 0, 500};
    auto& run = game.startRun(0);
    loseRun(game, run);
    EXPECT_LT(run.LevelScore(), 500);
    EXPECT_EQ(ComInfo::LevelState[0][ComInfo::SCORE], 500);
}

TEST(AdventureRun, ALevelNumberWithoutARecordLosesNothing) {
    AdventureGame game;
    const auto before = ComInfo::LevelState;
    auto& run = game.startRun(7);
    loseRun(game, run);
    EXPECT_EQ(run.gameState, AdvantureGame::HALTED);
    EXPECT_EQ(ComInfo::LevelState, before);
}

TEST(AdventureRun, TheResultBoardCountsTheScoreAndLeadsOn) {
    AdventureGame game;
    auto& run = game.startRun();
    loseRun(game, run, 321);
    EXPECT_EQ(run.gameState, AdvantureGame::HALTED);
    EXPECT_FALSE(run.pause_btn->visible());
    ASSERT_TRUE(run.endBoard);
    EXPECT_EQ(run.endBoard->bTitle->Face(), 0);
    EXPECT_EQ(run.endBoard->parent(), run.sprite.get());
    auto started = game.started();
    EXPECT_NE(std::find(started.begin(), started.end(), "GAME_HitToDie"), started.end());
    game.advance(3000);
    EXPECT_FALSE(run.endBoard->controlsShown());
    game.advance(1100);
    EXPECT_GT(run.LevelScore(), 321);
    EXPECT_EQ(run.endBoard->Score(), run.LevelScore());
    EXPECT_TRUE(run.endBoard->controlsShown());
}

TEST(AdventureRun, FocusLossPausesTheSoundButNotTheRun) {
    AdventureGame game;
    auto& run = game.startRun();
    game.press(240, 160);
    game.ticks(2);
    game.loseFocus();
    EXPECT_TRUE(game.sound().pauseMusic);
    EXPECT_FALSE(run.pauseBoard->boardOn);
    game.gainFocus();
    EXPECT_FALSE(game.sound().pauseMusic);
    EXPECT_EQ(run.gameState, AdvantureGame::RUNNING);
}

TEST(AdventureRun, TheSoundSwitchFlipsTheEffectsWhateverTheMusic) {
    AdventureGame game;
    auto& run = game.startRun();
    game.sound().pauseAllMusic(true);
    run.pauseBoard->FunSound();
    EXPECT_TRUE(game.sound().pauseSound);
    EXPECT_TRUE(game.sound().pauseMusic);
    run.pauseBoard->FunSound();
    EXPECT_FALSE(game.sound().pauseSound);
    run.pauseBoard->FunMusic();
    EXPECT_FALSE(game.sound().pauseMusic);
}

TEST(AdventureRun, AgainAndMenuLeaveForTheirScenes) {
    for (auto [control, scene] : {std::pair{"btn_again", 3}, std::pair{"btn_menu", 1}}) {
        AdventureGame game;
        game.startRun();
        ASSERT_TRUE(game.tapControl("pause_btn"));
        game.ticks(40);
        ASSERT_TRUE(game.tapControl(control));
        EXPECT_EQ(game.sceneNumber(), scene) << control;
        // Menu clears the world's pause; again leaves it to the level select.
        if (scene == 1) {
            EXPECT_FALSE(game.root().worldPause);
        }
    }
}

TEST(AdventureRun, LeavingTearsTheRunDown) {
    AdventureGame game;
    auto& run = game.startRun();
    game.press(240, 160);
    game.ticks(5);
    ASSERT_TRUE(game.tapControl("pause_btn"));
    auto bg = game.root().bgBitmap->picture();
    game.scene(3);
    EXPECT_TRUE(bg->disposed());
    EXPECT_EQ(SkillBox::ground, nullptr);
    EXPECT_FALSE(run.sprite);
    EXPECT_TRUE(game.sound().musicList().empty() ||
                std::none_of(game.sound().musicList().begin(), game.sound().musicList().end(),
                             [](auto& e) { return e->name() == "BG_SOUND01"; }));
    // Presses no longer reach the run.
    game.press(240, 160);
    game.ticks(5);
    EXPECT_FALSE(run.gameInited && run.fingerDown);
    // A second run starts afresh; the distance counter runs on.
    const int distance = run.distanceScore();
    game.scene(6);
    EXPECT_EQ(run.LevelScore(), 0);
    EXPECT_FALSE(run.gameInited);
    EXPECT_EQ(run.distanceScore(), distance);
    EXPECT_TRUE(run.finger && run.finger->onStage());
}

}  // namespace
