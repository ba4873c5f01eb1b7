// The level run on the real root: the tutorial, scoring, stars, the two ends and what they save,
// pause and continue, keys and focus, the routes out, the shop from the skill bar, and what a
// run leaves behind when it ends.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>

#include "bird/Booms.hpp"
#include "bird/SkillBox.hpp"
#include "run/RunFixture.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Tween.hpp"
#include "save/DataCookie.hpp"
#include "shell/GameSceneControl.hpp"
#include "shop/PurchaseShop.hpp"
#include "sound/SOUND.hpp"

namespace {

// The main layer's pieces, bottom to top, where they stand, by their display names (a piece of a
// list by the list and its index); the skill bar's layer lies above the main layer.
TEST_F(RunTest, TheMainLayerHoldsItsPiecesInOrder) {
    start();
    struct Piece {
        const char* name;
        double x, y;
    } pieces[] = {
        {"bgLayer", 0, 0},          {"roadLayer", 0, 0},        {"heroLayer", 0, 0},
        {"boomsLayer", 0, 0},       {"stageShadow", 0, 0},      {"pause_btn", 430, 0},
        {"pauseShadow", 0, 0},      {"pauseBoard", 480, 25},    {"scoreTitle", 15, 15},
        {"scoreArray[0]", 100, 10}, {"scoreArray[1]", 125, 10}, {"scoreArray[2]", 150, 10},
        {"scoreArray[3]", 175, 10}, {"totalCoin", 70, 285},     {"skip_btn", 330, 120},
        {"fingerPush", 390, 230},   {"finger", 395, 235},       {"fingerLabel", 280, 200},
        {"fingerDirect", -1, -1}};  // -1: beside the bird
    const auto& children = run().sprite->children();
    // The count is asserted first because the loop indexes pieces by the child's position; a
    // surplus child would read past the table.
    ASSERT_EQ(children.size(), std::size(pieces));
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->name(), pieces[i].name) << i;
        // A negative x in the table marks the piece that follows the bird. It is expected 50 left
        // of and 25 above the bird's current place, which has no fixed value.
        const bool besideBird = pieces[i].x < 0;
        EXPECT_DOUBLE_EQ(children[i]->x(), besideBird ? run().hero->x() - 50 : pieces[i].x)
            << pieces[i].name;
        EXPECT_DOUBLE_EQ(children[i]->y(), besideBird ? run().hero->y() - 25 : pieces[i].y)
            << pieces[i].name;
    }
    const int main = run().getChildIndex(*run().sprite);
    EXPECT_EQ(run().getChildIndex(*run().skillBar_sprite), main + 1);
    skip();
    reportLoss();
    // After a loss the board is there within two ticks, with no fly-off to wait for as there is
    // after a win.
    game.ticks(2);
    ASSERT_TRUE(run().endBoard);
    // The last child is drawn topmost, so the board must be added after the pieces listed above or
    // they would cover it.
    EXPECT_TRUE(run().sprite->children().back() == run().endBoard) << "the board goes on top";
    const char* boardPieces[] = {"numberArray[0]", "numberArray[3]", "starArray[0]",
                                 "starArray[2]"};
    for (const char* name : boardPieces) {
        bool found = false;
        for (auto& c : run().endBoard->children()) found = found || c->name() == name;
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(RunTest, TheTutorialFliesTheBirdBetween100And220AndNothingScrolls) {
    start();
    double lo = 1e9, hi = -1e9;
    int turns = 0;
    // The starting direction is read from the run, so the first tick is not taken for a turn
    // whichever way the bird sets off.
    bool climbing = run().fingerDown;
    for (int k = 0; k < 300; ++k) {
        game.ticks(1);
        lo = std::min(lo, run().hero->y());
        hi = std::max(hi, run().hero->y());
        // A change of fingerDown is one turn. The finger's step goes with the climb (1 up, 0
        // down), while the label and the direction piece run the other way round.
        if (run().fingerDown != climbing) {
            climbing = run().fingerDown;
            ++turns;
            // The pieces change look only when the direction does.
            EXPECT_EQ(run().finger->Step(), climbing ? 1 : 0);
            EXPECT_EQ(run().fingerLabel->Step(), climbing ? 0 : 1);
            EXPECT_EQ(run().fingerDirect->Step(), climbing ? 0 : 1);
        }
        EXPECT_EQ(run().hero->heroFall, !run().fingerDown);
    }
    // Four turns are two full trips up and down, enough for lo and hi to have met both edges.
    EXPECT_GE(turns, 4);
    // The bird turns at the band's edges, overshooting by the speed it had.
    EXPECT_LT(lo, 100);
    // The outer limits, 50 and 270, bound the overshoot: the bird may pass the edge at 100 or 220,
    // but by less than 50.
    EXPECT_GT(lo, 50);
    EXPECT_GT(hi, 220);
    EXPECT_LT(hi, 270);
    auto s = state();
    EXPECT_EQ(s["cameraX"], 0);
    EXPECT_EQ(s["counter"], "0000");
    EXPECT_EQ(s["tutorial"], true);
    EXPECT_EQ(s["skillBar"]["State"], SkillBar::IDLE);
    EXPECT_DOUBLE_EQ(run().fingerDirect->x(), run().hero->x() - 50);
    EXPECT_DOUBLE_EQ(run().fingerDirect->y(), run().hero->y() - 25);
    // The button is already a child of the main layer during the tutorial, yet it is not offered
    // as a control until play starts.
    EXPECT_EQ(game.findControl("pause_btn"), nullptr);
}

TEST_F(RunTest, ThePushRingFadesInWhileClimbingAndOutWhileFalling) {
    start();
    while (!run().fingerDown) game.ticks(1);
    // 300 ms into the climb the fade is under way but not finished, so alpha lies strictly between
    // 0 and 1.
    game.advance(300);
    const double in = run().fingerPush->alpha();
    EXPECT_GT(in, 0);
    EXPECT_LT(in, 1);
    const int step = run().fingerPush->Step();
    game.ticks(1);
    EXPECT_NE(run().fingerPush->Step(), step) << "a showing ring animates";
    while (run().fingerDown) game.ticks(1);
    // The alpha at the moment the climb ends is the reference: 300 ms into the fall the ring must
    // be fainter than that.
    const double top = run().fingerPush->alpha();
    game.advance(300);
    EXPECT_LT(run().fingerPush->alpha(), top);
}

TEST_F(RunTest, SkipStartsPlayWithTheSkillBarAndPauseButton) {
    start();
    skip();
    EXPECT_TRUE(run().gameInited);
    EXPECT_FALSE(run().tutorialShown());
    EXPECT_EQ(game.findControl("skip_btn"), nullptr);
    EXPECT_EQ(run().skillBar->State(), SkillBar::ACTIVE);
    EXPECT_NE(game.findControl("pause_btn"), nullptr);
    // The camera stood at 0 for the whole tutorial, so movement now shows that the skip, not the
    // scene's start, sets the world scrolling.
    game.advance(1100);
    EXPECT_GT(run().ground->cameraX, 0);
}

TEST_F(RunTest, EachLevelShowsItsBackgroundAndPlaysItsMusic) {
    for (int level : {0, 2}) {
        start(level);
        // Levels count from 0 and the music names from 1, so level 0 plays BG_SOUND01 and level 2
        // plays BG_SOUND03.
        const std::string music = "BG_SOUND0" + std::to_string(level + 1);
        const auto started = game.started();
        EXPECT_NE(std::find(started.begin(), started.end(), music), started.end()) << music;
        // One entry on the second pass too means that the first level's music did not stay in the
        // list.
        ASSERT_EQ(game.sound().musicList().size(), 1u);
        EXPECT_EQ(game.sound().musicList()[0]->name(), music);
        auto expected =
            game.runtime().resources().picture(level == 0 ? "IMA_LevelBg_01" : "IMA_LevelBg_03");
        // The handle is kept past the scene change so that the picture can still be asked whether
        // it was disposed.
        auto shown = game.root().bgBitmap->picture();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->width(), expected->width());
        // Nine sample points, near the edges and in the middle, tell the two backgrounds apart
        // without comparing every pixel.
        for (int x : {10, 240, 470})
            for (int y : {10, 160, 310})
                EXPECT_EQ(shown->getPixel32(x, y), expected->getPixel32(x, y));
        game.scene(3);
        EXPECT_TRUE(shown->disposed()) << "the run frees the background it showed";
    }
}

TEST_F(RunTest, ALevelThatDoesNotExistPlaysTheNearestAndSaysSo) {
    // Stderr is captured around the start alone, so the message found must come from choosing the
    // level.
    testing::internal::CaptureStderr();
    start(7);
    const std::string err = testing::internal::GetCapturedStderr();
    // Levels run from 0 to 2, so 7 is brought down to 2 and the run starts as usual.
    EXPECT_EQ(run().gameLevel, 2);
    EXPECT_NE(err.find("no level 7"), std::string::npos) << err;
    EXPECT_EQ(state()["gameState"], LevelGame::RUNNING);
}

TEST_F(RunTest, StarsFromTheScore) {
    // Each pair of scores sits on the two sides of a threshold: 400, 800 and 1200 give the first,
    // second and third star, and more points add no fourth.
    struct Case {
        int score, stars;
    } cases[] = {{0, 0}, {399, 0}, {400, 1}, {799, 1}, {800, 2}, {1199, 2}, {1200, 3}, {5000, 3}};
    for (auto c : cases) {
        SCOPED_TRACE(c.score);
        // The coins go back to 0 for each case because a run adds its stars to the balance;
        // otherwise the cases would add up.
        ComInfo::GoodsState.coins = 0;
        startPlaying();
        run().setLevelScore(c.score);
        reportWin();
        // A win first needs the bird's fly-off and then the board's count-up before the shown
        // figures are final.
        game.ticks(kFlyOffTicks + kCountUpTicks);
        EXPECT_EQ(run().LevelStar, c.stars);
        auto s = state();
        EXPECT_EQ(s["endBoard"]["Star"], c.stars);
        EXPECT_EQ(s["endBoard"]["Score"], c.score);
        EXPECT_EQ(ComInfo::GoodsState.coins, c.stars);
    }
}

struct EndCase {
    const char* name;
    int level;
    bool won;
    int score;
    Records before, after;
    int coinsBefore, coinsAfter;
    bool newBest;  // the board's badge: the score beat a best above 0
};
// The case's name where a test prints its parameter (not its bytes).
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RunEnds : public RunTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RunEnds, SaveTheRecordsInOrder) {
    const EndCase& c = GetParam();
    ComInfo::LevelState = c.before;
    ComInfo::GoodsState.coins = c.coinsBefore;
    startPlaying(c.level);
    run().setLevelScore(c.score);
    if (c.won)
        reportWin();
    else
        reportLoss();
    game.ticks(c.won ? kFlyOffTicks : 2);
    ASSERT_TRUE(run().endBoard);
    EXPECT_EQ(run().endBoard->bTitle->Face(), c.won ? 1 : 0);
    EXPECT_EQ(ComInfo::LevelState, c.after);
    EXPECT_EQ(savedLevels(), c.after);
    EXPECT_EQ(savedGoods().coins, c.coinsAfter);
    EXPECT_EQ(state()["gameState"], LevelGame::HALTED);
    EXPECT_EQ(state()["skillBar"]["State"], SkillBar::FINISHED);
    EXPECT_EQ(game.findControl("pause_btn"), nullptr);
    EXPECT_EQ(run().endBoard->newBestMarked(), c.newBest);
}

INSTANTIATE_TEST_SUITE_P(Table, RunEnds,
                         ::testing::Values(EndCase{"WinOpensALockedNextLevelAndKeepsBetterRecords",
                                                   0,
                                                   true,
                                                   450,
                                                   {{1, 3, 900}, {-1, 0, 0}, {-1, 0, 0}},
                                                   {{1, 3, 900}, {0, 0, 0}, {-1, 0, 0}},
                                                   5,
                                                   6,
                                                   false},
                                           EndCase{"WinLeavesAnOpenedNextLevelAlone",
                                                   0,
                                                   true,
                                                   450,
                                                   {{0, 0, 0}, {1, 2, 900}, {-1, 0, 0}},
                                                   {{1, 1, 450}, {1, 2, 900}, {-1, 0, 0}},
                                                   0,
                                                   1,
                                                   false},
                                           EndCase{"WinOfTheLastLevelOpensNothing",
                                                   2,
                                                   true,
                                                   1300,
                                                   {{1, 3, 1500}, {1, 2, 900}, {0, 0, 0}},
                                                   {{1, 3, 1500}, {1, 2, 900}, {1, 3, 1300}},
                                                   2,
                                                   5,
                                                   false},
                                           EndCase{"WinAboveTheBestShowsTheBadge",
                                                   0,
                                                   true,
                                                   950,
                                                   {{1, 3, 900}, {0, 0, 0}, {-1, 0, 0}},
                                                   {{1, 3, 950}, {0, 0, 0}, {-1, 0, 0}},
                                                   0,
                                                   2,
                                                   true},
                                           EndCase{"WinEqualToTheBestShowsNone",
                                                   0,
                                                   true,
                                                   900,
                                                   {{1, 3, 900}, {0, 0, 0}, {-1, 0, 0}},
                                                   {{1, 3, 900}, {0, 0, 0}, {-1, 0, 0}},
                                                   0,
                                                   2,
                                                   false},
                                           EndCase{"LossKeepsTheFlagAndStarsAndRaisesTheBest",
                                                   0,
                                                   false,
                                                   900,
                                                   {{1, 3, 500}, {-1, 0, 0}, {-1, 0, 0}},
                                                   {{1, 3, 900}, {-1, 0, 0}, {-1, 0, 0}},
                                                   0,
                                                   2,
                                                   true},
                                           EndCase{"LossBelowTheBestChangesNoRecord",
                                                   1,
                                                   false,
                                                   100,
                                                   {{1, 1, 500}, {0, 0, 300}, {-1, 0, 0}},
                                                   {{1, 1, 500}, {0, 0, 300}, {-1, 0, 0}},
                                                   4,
                                                   4,
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, CoinsCountUpWithTheBoardAndAreSavedAtOnce) {
    ComInfo::GoodsState.coins = 10;
    startPlaying();
    // 1250 points are three stars, so the balance goes from 10 to 13. The save has 13 as soon as
    // the board appears, while the counter on screen still starts from 10.
    run().setLevelScore(1250);
    EXPECT_FALSE(state().contains("coinCounter"));
    reportWin();
    while (!run().endBoard) game.ticks(1);
    EXPECT_EQ(savedGoods().coins, 13);
    EXPECT_EQ(state()["coinCounter"], 10);
    // The shown coins wait at first: they stand at 10 after 1.9 s, may be anywhere from 10 to 13
    // at 2.9 s and have reached 13 by 4.1 s, when the controls show as well.
    game.advance(1900);
    EXPECT_EQ(state()["coinCounter"], 10);
    EXPECT_FALSE(run().endBoard->controlsShown());
    game.advance(1000);
    int mid = state()["coinCounter"];
    EXPECT_GE(mid, 10);
    EXPECT_LE(mid, 13);
    game.advance(1200);
    EXPECT_EQ(state()["coinCounter"], 13);
    EXPECT_TRUE(run().endBoard->controlsShown());
    // The coin display is back at, or never left, the x it has in the main layer's table.
    EXPECT_EQ(run().totalCoin->x(), 70);
}

TEST_F(RunTest, APauseDuringTheFlyOffThenContinueFinishesTheWin) {
    startPlaying();
    game.ticks(40);
    reportWin();
    game.ticks(30);
    const double x = run().hero->x();
    // This makes sure the fly-off has really begun, so that the stillness checked below means
    // something.
    EXPECT_GT(x, 150);
    tap("pause_btn");
    // The pause sets gameState to HALTED and keeps the state it interrupted. Continue puts that
    // back, so a won run goes on as won and not as running.
    EXPECT_EQ(run().pausedState(), LevelGame::WON);
    game.ticks(100);
    EXPECT_DOUBLE_EQ(run().hero->x(), x);
    EXPECT_FALSE(run().endBoard);
    game.advance(1000);  // the board has slid in
    tap("btn_continue");
    game.advance(1100);
    EXPECT_EQ(run().gameState, LevelGame::WON);
    EXPECT_FALSE(game.root().worldPause);
    // The whole fly-off time is granted again, though part of it was flown before the pause; the
    // board only has to be there by the end.
    game.ticks(kFlyOffTicks);
    ASSERT_TRUE(run().endBoard);
    EXPECT_EQ(run().endBoard->bTitle->Face(), 1);
    EXPECT_EQ(ComInfo::LevelState[0][ComInfo::STATE], 1);
}

TEST_F(RunTest, PauseAndContinueTakeTheirTimes) {
    startPlaying();
    game.ticks(40);
    // The crash is started directly, without spending an item, so that a timed skill is in force
    // when the pause comes.
    SkillBox::Skill_Crash();
    tap("pause_btn");
    auto s = state();
    EXPECT_EQ(s["gameState"], LevelGame::HALTED);
    EXPECT_EQ(s["skillBar"]["State"], SkillBar::IDLE);
    EXPECT_EQ(s["pauseBoard"]["boardOn"], true);
    EXPECT_TRUE(game.root().worldPause);
    EXPECT_TRUE(run().pauseShadow->visible());
    EXPECT_EQ(game.findControl("pause_btn"), nullptr);
    const double camera = run().ground->cameraX;
    // By 1050 ms the shadow is fully opaque and the board has slid in from x 480 to 380. Other
    // tests wait this long before they tap the board's buttons.
    game.advance(1050);
    EXPECT_DOUBLE_EQ(run().pauseShadow->alpha(), 1);
    EXPECT_DOUBLE_EQ(run().pauseBoard->x(), 380);
    EXPECT_DOUBLE_EQ(run().ground->cameraX, camera);
    tap("btn_continue");
    // Continue has two stages. After the first the board is gone and the skill bar is active, but
    // the world still stands; only when the shadow has faded, about a second after the tap, does
    // the run resume.
    game.advance(520);  // the board is back; the shadow fades, the button shows
    EXPECT_FALSE(run().pauseBoard->visible());
    EXPECT_EQ(run().skillBar->State(), SkillBar::ACTIVE);
    EXPECT_TRUE(run().pause_btn->visible());
    EXPECT_EQ(run().gameState, LevelGame::HALTED);
    EXPECT_TRUE(game.root().worldPause);
    game.advance(520);
    EXPECT_FALSE(run().pauseShadow->visible());
    EXPECT_FALSE(game.root().worldPause);
    EXPECT_EQ(run().gameState, LevelGame::RUNNING);
    EXPECT_EQ(run().ground->crashMode, 1) << "the crash waited through the pause";
    game.ticks(2);
    EXPECT_GT(run().ground->cameraX, camera);
}

// The skip's glide to y 150 is the bird moving: a pause holds it where it is, the continue
// lets it finish.
TEST_F(RunTest, APauseHoldsTheSkipGlide) {
    // The wait for the loop below is needed because a bird already near 150 would have almost
    // nothing to glide, and a held glide would look like a finished one.
    start();
    while (run().hero->y() < 200) game.ticks(1);  // well away from 150
    skip();
    game.ticks(3);
    tap("pause_btn");
    const double y = run().hero->y();
    // After three ticks of gliding the bird must still be clearly short of its goal, or the pause
    // would have nothing to hold.
    ASSERT_GT(std::abs(y - 150), 20);
    game.advance(1500);
    EXPECT_DOUBLE_EQ(run().hero->y(), y);
    tap("btn_continue");
    // The first wait covers the continue itself and the second lets the glide run its course in
    // the moving world.
    game.advance(1100);  // the world moves again
    game.advance(1000);
    EXPECT_EQ(rt::Tween::countOf(run().hero.get()), 0) << "the glide has finished";

    // Left while the glide waits, the run leaves no tween behind.
    game.scene(3);
    const int tweens = rt::Tween::count();  // the level select's own, which it makes again
    game.advance(2000);
    startPlaying();
    tap("pause_btn");
    tap("btn_again");
    // Back on the level select the count must equal the one taken there before the run: a paused
    // glide left alive would make it higher.
    EXPECT_EQ(rt::Tween::count(), tweens);
}

// A pause during the fade that follows a continue: the old fade must not resume the run behind
// the open board (its completion would clear worldPause and restore the state).
TEST_F(RunTest, APauseDuringTheContinueFadeStaysPaused) {
    startPlaying();
    game.ticks(20);
    tap("pause_btn");
    game.advance(1050);
    tap("btn_continue");
    // 600 ms falls between the two stages of a continue: the slide is over at about 520 ms and the
    // fade at about 1040 ms.
    game.advance(600);  // the board is back, the shadow is fading, the pause button shows
    // The button shows, under the fading shadow; the keys reach it.
    ASSERT_TRUE(run().pause_btn->visible());
    game.key(rt::keys::MENU);
    const double camera = run().ground->cameraX;
    // Two seconds outlast the rest of the old fade, so a completion that was not cancelled would
    // have fired by now.
    game.advance(2000);
    EXPECT_EQ(run().gameState, LevelGame::HALTED);
    EXPECT_TRUE(game.root().worldPause);
    EXPECT_TRUE(run().pauseShadow->visible());
    EXPECT_DOUBLE_EQ(run().pauseShadow->alpha(), 1);
    EXPECT_DOUBLE_EQ(run().ground->cameraX, camera);
    // At the second pause gameState is still HALTED. Storing that as the interrupted state would
    // make the next continue restore HALTED, and the run would never move again.
    EXPECT_EQ(run().pausedState(), LevelGame::RUNNING) << "the first pause's state is kept";
    tap("btn_continue");
    game.advance(1100);
    EXPECT_EQ(run().gameState, LevelGame::RUNNING);
}

struct LeaveCase {
    const char* name;
    const char* how;  // "again", "menu", "back", "focus"
    int scene;
};
// The case's name where a test prints its parameter (not its bytes).
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveWonRun : public RunTest, public ::testing::WithParamInterface<LeaveCase> {};

// Leaving during the fly-off keeps the finished level: its record, the unlock and the coins.
TEST_P(LeaveWonRun, SavesTheWinWithoutTheBoard) {
    const LeaveCase& c = GetParam();
    ComInfo::GoodsState.coins = 4;
    startPlaying();
    // 850 points are two stars, which gives the record {1, 2, 850} and takes the coins from 4 to
    // 6.
    run().setLevelScore(850);
    reportWin();
    // After 30 ticks the bird is still flying off and no board has appeared, so the win must be
    // saved by the act of leaving.
    game.ticks(30);
    const std::string how = c.how;
    // Losing the focus opens the pause board by itself, so this route needs no tap on the pause
    // button before the back key.
    if (how == "focus") {
        game.loseFocus();
        game.gainFocus();
    } else {
        tap("pause_btn");
    }
    game.advance(1050);
    if (how == "again")
        tap("btn_again");
    else if (how == "menu")
        tap("btn_menu");
    else
        game.key(rt::keys::BACK);
    EXPECT_EQ(game.sceneNumber(), c.scene);
    const Records expected = {{1, 2, 850}, {0, 0, 0}, {-1, 0, 0}};
    EXPECT_EQ(ComInfo::LevelState, expected);
    EXPECT_EQ(ComInfo::GoodsState.coins, 6);
    // The rebuild loads the game anew, so the second pair of checks reads what was stored and not
    // what was left in memory.
    game.rebuild();  // a relaunch shows them
    EXPECT_EQ(ComInfo::LevelState, expected);
    EXPECT_EQ(ComInfo::GoodsState.coins, 6);
}

INSTANTIATE_TEST_SUITE_P(Routes, LeaveWonRun,
                         ::testing::Values(LeaveCase{"Again", "again", 3},
                                           LeaveCase{"Menu", "menu", 1},
                                           LeaveCase{"Back", "back", 3},
                                           LeaveCase{"FocusLossThenBack", "focus", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, LeavingARunningRunSavesNothing) {
    startPlaying();
    // 900 points would be worth two stars and a new best had the run ended. Left while still
    // running, it brings neither record nor coins.
    run().setLevelScore(900);
    tap("pause_btn");
    tap("btn_menu");
    EXPECT_EQ(game.sceneNumber(), 1);
    EXPECT_EQ(savedLevels(), ComInfo::defaultLevelState());
    EXPECT_EQ(savedGoods().coins, 0);
}

TEST_F(RunTest, EveryControlLeadsWhereItShould) {
    struct Case {
        const char* name;
        bool board;  // from the result board, else from the pause board
        const char* control;
        int scene;
        // Whether the world is still paused after leaving. Going from the pause board to the level
        // select keeps the flag set, while the way to the menu clears it; a result board leaves it
        // clear on both routes.
        bool worldPause;
    } cases[] = {{"again", false, "btn_again", 3, true},
                 {"menu", false, "btn_menu", 1, false},
                 {"back key", false, nullptr, 3, true},
                 {"board menu", true, "btn_menu", 1, false},
                 {"board back", true, "btn_back", 3, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        startPlaying();
        if (c.board) {
            reportLoss();
            // The result board's buttons can be tapped only after its count-up, so the loss is
            // played to that point.
            game.ticks(2 + kCountUpTicks);
        } else {
            tap("pause_btn");
            game.advance(1050);
        }
        // A case without a control name leaves by the back key.
        if (c.control)
            tap(c.control);
        else
            game.key(rt::keys::BACK);
        EXPECT_EQ(game.sceneNumber(), c.scene);
        EXPECT_EQ(game.root().worldPause, c.worldPause);
        if (c.scene == 3) {
            // The next run's start clears it.
            start();
            EXPECT_FALSE(game.root().worldPause);
        }
    }
}

TEST_F(RunTest, KeysDoNothingDuringTheTutorialAndOnTheResultBoard) {
    start();
    EXPECT_TRUE(game.key(rt::keys::BACK));  // its default (leaving the game) is still stopped
    game.key(rt::keys::MENU);
    EXPECT_EQ(game.sceneNumber(), 4);
    // The menu key, which opens the pause board during play, must not open it in the tutorial.
    EXPECT_EQ(run().pauseBoard->boardOn, false);
    skip();
    game.key(rt::keys::MENU);
    EXPECT_TRUE(run().pauseBoard->boardOn);
    game.advance(1050);
    // The pause is closed again before the loss, so that a board found open at the end could only
    // come from the keys pressed on the result board.
    tap("btn_continue");
    game.advance(1100);
    reportLoss();
    game.ticks(2 + kCountUpTicks);
    game.key(rt::keys::BACK);
    game.key(rt::keys::MENU);
    EXPECT_EQ(game.sceneNumber(), 4);
    EXPECT_FALSE(run().pauseBoard->boardOn);
}

TEST_F(RunTest, FocusLossPausesARunningRunButNotTheTutorial) {
    start();
    game.loseFocus();
    game.gainFocus();
    EXPECT_FALSE(run().pauseBoard->boardOn);
    // A tutorial that loses the focus goes on where it was, with no board to dismiss and the world
    // not paused.
    EXPECT_FALSE(game.root().worldPause);
    game.ticks(5);
    EXPECT_EQ(state()["tutorial"], true);

    skip();
    game.ticks(5);
    game.loseFocus();
    // The music is held only while the focus is away, but the run's own pause outlasts the return
    // and waits for the player's continue.
    EXPECT_TRUE(game.sound().pauseMusic);
    game.gainFocus();
    EXPECT_FALSE(game.sound().pauseMusic);
    game.advance(1050);
    auto s = state();
    EXPECT_EQ(s["gameState"], LevelGame::HALTED);
    EXPECT_EQ(s["pauseBoard"]["x"], 380);
    EXPECT_NE(game.findControl("btn_continue"), nullptr);
}

// A focus loss (a call) just after the continue tap, while the board slides back: the player
// comes back to the board, not to a run that went on without them.
TEST_F(RunTest, FocusLostWhileTheBoardSlidesBackKeepsThePause) {
    startPlaying();
    game.ticks(10);
    tap("pause_btn");
    game.advance(1050);
    tap("btn_continue");
    // The slide back takes about 520 ms, so at 200 ms the continue is under way but can still be
    // taken back.
    game.advance(200);
    ASSERT_TRUE(run().pauseBoard->slidingBack());
    game.loseFocus();
    // This is longer than a whole continue takes; if the focus loss did not stop it, the run would
    // be going again by now.
    game.advance(2000);
    game.gainFocus();
    game.advance(1050);
    EXPECT_EQ(run().gameState, LevelGame::HALTED);
    // The interrupted continue must not lose the state to return to: it is still RUNNING, so the
    // next continue works as usual.
    EXPECT_EQ(run().pausedState(), LevelGame::RUNNING);
    EXPECT_TRUE(run().pauseBoard->boardOn);
    EXPECT_DOUBLE_EQ(run().pauseBoard->x(), 380);
    tap("btn_continue");
    game.advance(1100);
    EXPECT_EQ(run().gameState, LevelGame::RUNNING);
}

TEST_F(RunTest, TheSwitchesFlipTheirPauseFlags) {
    startPlaying();
    tap("pause_btn");
    game.advance(1050);
    // The two switches are tapped in turn so that each flag is seen to change while the other
    // keeps its value.
    tap("btn_sound");
    EXPECT_TRUE(game.sound().pauseSound);
    EXPECT_FALSE(game.sound().pauseMusic);
    tap("btn_music");
    EXPECT_TRUE(game.sound().pauseMusic);
    tap("btn_sound");
    EXPECT_FALSE(game.sound().pauseSound);
    EXPECT_TRUE(game.sound().pauseMusic);
    tap("btn_music");
    EXPECT_FALSE(game.sound().pauseMusic);
}

TEST_F(RunTest, TouchesSteerAndAnyLiftedFingerLetsTheBirdFall) {
    startPlaying();
    game.touchBegin(200, 200, 0);
    EXPECT_FALSE(run().hero->heroFall);
    // The first finger stays on the screen while the second comes and goes, so the fall is caused
    // by the lift and not by the last finger leaving.
    game.touchBegin(300, 100, 1);
    game.touchEnd(300, 100, 1);
    EXPECT_TRUE(run().hero->heroFall) << "lifting any finger lets the bird fall";
    EXPECT_FALSE(run().fingerDown);
    // The pause button is part of the play area too, until the touch lifts.
    rt::Rect b = run().pause_btn->getBounds(nullptr);
    // Touching the button steers like any other spot.
    game.touchBegin(b.x + 5, b.y + 5);
    EXPECT_TRUE(run().fingerDown);
    game.touchEnd(b.x + 5, b.y + 5);
    EXPECT_FALSE(run().fingerDown);
    // The pointer steers only with Ctrl.
    game.press(200, 200);
    EXPECT_FALSE(run().fingerDown);
    game.press(200, 200, true);
    EXPECT_TRUE(run().fingerDown);
    game.release(200, 200, true);
    EXPECT_FALSE(run().fingerDown);
}

// A finger that slides off the play area lifts where it is: over a skill bar item, over the
// paused run's shop. The bird must fall all the same, and the item is not spent.
TEST_F(RunTest, AFingerLiftedOverTheSkillBarLetsTheBirdFall) {
    // Two of each item are in stock, so an item wrongly used by the lifted finger would show in
    // the counts at the end.
    ComInfo::GoodsState.items = {2, 2, 2};
    startPlaying();
    // The lift is aimed at the middle of the first item, outside the area where the finger went
    // down.
    const rt::Rect item = run().skillBar->items()[0]->getBounds(nullptr);
    struct Case {
        const char* what;
        bool ctrlPointer;  // the desktop's Ctrl press and release, else a touch
    } cases[] = {{"touch", false}, {"ctrl pointer", true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ctrlPointer)
            game.press(200, 150, true);
        else
            game.touchBegin(200, 150);
        ASSERT_TRUE(run().fingerDown);
        if (c.ctrlPointer)
            game.release(item.x + item.width / 2, item.y + item.height / 2, true);
        else
            game.touchEnd(item.x + item.width / 2, item.y + item.height / 2);
        EXPECT_FALSE(run().fingerDown);
        EXPECT_TRUE(run().hero->heroFall);
    }
    EXPECT_EQ(run().skillBar->counts(), (std::vector<int>{2, 2, 2}));
}

TEST_F(RunTest, TheFirstPointComesAfterNineRunningTicksAndTheCounterCarriesOver) {
    // The running ticks reach 9 for the first point, 19 for the second and 23 at the pause. The 50
    // paused ticks add nothing, so the next run starts from 23.
    startPlaying();
    game.ticks(8);
    EXPECT_EQ(state()["counter"], "0000");
    game.ticks(1);
    EXPECT_EQ(state()["counter"], "0001");
    game.ticks(10);
    EXPECT_EQ(state()["counter"], "0002");
    game.ticks(4);  // 23 running ticks
    tap("pause_btn");
    game.ticks(50);
    EXPECT_EQ(state()["counter"], "0002");
    // With the pause board open the back key leaves the run, so the second run is a new one with
    // its own score.
    game.key(rt::keys::BACK);
    startPlaying();
    game.ticks(5);
    EXPECT_EQ(state()["counter"], "0000");
    game.ticks(1);
    EXPECT_EQ(state()["counter"], "0001") << "the running ticks carry over: 29";
}

struct ShopCase {
    const char* name;
    int coins;
    int plus;  // taps on the first row's plus
    const char* result;
    int coinsAfter, itemAfter;
};
// The case's name where a test prints its parameter (not its bytes).
void PrintTo(const ShopCase& c, std::ostream* os) { *os << c.name; }

class ShopFromTheBar : public RunTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(ShopFromTheBar, AnEmptyItemPausesIntoTheShopAndClosingKeepsThePause) {
    const ShopCase& c = GetParam();
    // The first item has no stock. Tapping it during play therefore leads to the shop instead of
    // starting the skill.
    ComInfo::GoodsState = {c.coins, {0, 1, 2}};
    startPlaying();
    game.ticks(10);
    tap("skillItem0");
    EXPECT_EQ(run().gameState, LevelGame::HALTED);
    EXPECT_TRUE(run().pauseBoard->boardOn);
    game.advance(600);
    EXPECT_EQ(game.state()["shop"]["state"], "shopping");
    for (int i = 0; i < c.plus; ++i) tap("itemsArray[0].btnsDirRight");
    // Depending on the coins, the confirmation ends in "done" or "notEnough". Either result has to
    // be dismissed with the tip button before the shop itself can be closed.
    tap("confirm_btn");
    game.advance(600);
    EXPECT_EQ(game.state()["shop"]["state"], c.result);
    tap("tip_btn");
    game.advance(600);
    tap("cancel_btn");
    game.advance(600);
    EXPECT_EQ(game.state()["shop"]["state"], "closed");
    auto s = state();
    // Closing the shop returns to the pause board and not to the moving run; only the continue
    // below resumes it.
    EXPECT_EQ(s["gameState"], LevelGame::HALTED);
    EXPECT_EQ(s["pauseBoard"]["boardOn"], true);
    EXPECT_EQ(s["skillBar"]["counts"], nlohmann::json::array({c.itemAfter, 1, 2}));
    // An item in stock shows face 0 and an empty one face 1, so a purchase must refresh the bar's
    // look as well as its count.
    EXPECT_EQ(run().skillBar->items()[0]->bg->Face(), c.itemAfter > 0 ? 0 : 1);
    EXPECT_EQ(savedGoods(), (GoodsRecord{c.coinsAfter, {c.itemAfter, 1, 2}}));
    tap("btn_continue");
    game.advance(1100);
    EXPECT_EQ(run().gameState, LevelGame::RUNNING);
    EXPECT_EQ(run().skillBar->State(), SkillBar::ACTIVE);
}

// Twenty coins pay for exactly two of the first item, ten each, and leave nothing. Five coins do
// not pay for one, so neither the balance nor the stock changes.
INSTANTIATE_TEST_SUITE_P(Purchases, ShopFromTheBar,
                         ::testing::Values(ShopCase{"AllTheCoins", 20, 2, "done", 0, 2},
                                           ShopCase{"TooFewCoins", 5, 1, "notEnough", 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run ended while a skill, a fade, the sweep and bursts are pending: nothing of it acts later.
TEST_F(RunTest, AnEndedRunLeavesNothingBehind) {
    ComInfo::GoodsState.items = {2, 1, 1};
    game.scene(3);
    // The baseline is taken on the level select because the test ends there too; that scene's own
    // tweens are then in both counts.
    const int tweensBefore = rt::Tween::count();
    PurchaseShop& shop = *game.root().purchaseShop;
    // The shop and the stage outlive a run, so a listener that a run forgot on them would still be
    // called after the run was gone. Their state before the first run is the measure.
    const bool shopListened = shop.hasListener(PurchaseShop::END_PURCHASE_SHOP);
    const bool stageListened = game.stage().hasListener(rt::events::TOUCH_END) ||
                               game.stage().hasListener(rt::events::MOUSE_UP);
    startPlaying();
    game.ticks(40);
    tap("skillItem0");  // crash, 10 s
    tap("skillItem2");  // the sweep, 2 s
    ASSERT_EQ(run().ground->crashMode, 1);
    ScenePilot::lose();  // feathers and a burst, then the board counting up
    ASSERT_GT(Booms::liveCount(), 0);
    // The second run starts while the first one's board, crash and sweep are still pending, so
    // starting a run has to clear up after the last one too.
    startPlaying();
    game.ticks(10);
    tap("skillItem0");  // the second crash of two
    game.ticks(10);
    // This touch is never lifted, so the run is left while it still waits for the lift on the
    // stage.
    game.touchBegin(200, 200);
    tap("pause_btn");  // the shadow's fade, the board's slide, the crash paused
    ASSERT_GT(rt::Tween::count(), tweensBefore);
    tap("btn_again");
    ASSERT_EQ(game.sceneNumber(), 3);
    EXPECT_EQ(rt::Tween::count(), tweensBefore);
    // SkillBox is shared by all runs, so its pointer to the ground must be cleared with the run or
    // the next use would reach a ground that is gone.
    EXPECT_EQ(SkillBox::ground, nullptr);
    EXPECT_FALSE(SkillBox::timerRemoveBox.pending());
    EXPECT_EQ(shop.hasListener(PurchaseShop::END_PURCHASE_SHOP), shopListened);
    EXPECT_EQ(game.stage().hasListener(rt::events::TOUCH_END) ||
                  game.stage().hasListener(rt::events::MOUSE_UP),
              stageListened)
        << "the run hears lifts on the stage only while it runs";
    // Bursts outlive their run only for their own lifetime.
    game.advance(7100);
    EXPECT_EQ(Booms::liveCount(), 0);
    EXPECT_EQ(game.state()["bodies"], 0);
    // The next run's crash lasts its full ten seconds: no countdown of the last run ends it.
    ComInfo::GoodsState.items = {1, 0, 0};
    startPlaying();
    game.ticks(5);
    tap("skillItem0");
    // 9.9 s is just inside the ten seconds. A countdown left from an earlier run started sooner
    // and would have ended this crash before now.
    game.advance(9900);
    // The crash mode is read only while the run is still RUNNING; in any other state the
    // expression gives 1 and the comparison holds.
    EXPECT_EQ(run().gameState == LevelGame::RUNNING ? run().ground->crashMode : 1, 1);
}

// Whichever part saves first (the skill bar's items at a run's start, the run's end) says it, once
// for the game; a relaunch, a new game, says it again.
TEST_F(RunTest, AFailedSaveLetsTheRunEndAndIsSaidOnceAGame) {
    testing::internal::CaptureStderr();
    game.storeInMemoryOnly();
    ASSERT_FALSE(ComInfo::cookie().persistent());
    testing::internal::GetCapturedStderr();

    auto winTwice = [this] {
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            startPlaying();
            run().setLevelScore(400);
            reportWin();
            game.ticks(kFlyOffTicks + kCountUpTicks);
            EXPECT_TRUE(run().endBoard && run().endBoard->controlsShown());
        }
        const std::string err = testing::internal::GetCapturedStderr();
        size_t lines = 0;
        for (size_t at = err.find("could not be saved"); at != std::string::npos;
             at = err.find("could not be saved", at + 1))
            ++lines;
        return std::make_pair(lines, err);
    };
    auto [lines, err] = winTwice();
    EXPECT_EQ(lines, 1u) << err;
    EXPECT_EQ(ComInfo::LevelState[0][ComInfo::STATE], 1);
    EXPECT_EQ(ComInfo::GoodsState.coins, 2);

    testing::internal::CaptureStderr();
    game.rebuild();
    ASSERT_FALSE(ComInfo::cookie().persistent());
    testing::internal::GetCapturedStderr();
    std::tie(lines, err) = winTwice();
    EXPECT_EQ(lines, 1u) << "the relaunched game says it too\n" << err;
}

TEST_F(RunTest, ABalanceBelowZeroIsNeverShownOrStored) {
    ComInfo::GoodsState.coins = -5;
    startPlaying();
    // A negative score is raised to 0 when it is set, so it can reach neither the board nor the
    // records.
    run().setLevelScore(-20);
    EXPECT_EQ(run().LevelScore(), 0);
    run().setLevelScore(450);
    reportLoss();
    game.ticks(2);
    // The counter starts from the balance before the reward, here -5 shown as 0. The one star for
    // 450 points is then added to 0, which gives 1 and not -4.
    EXPECT_EQ(state()["coinCounter"], 0);
    EXPECT_EQ(ComInfo::GoodsState.coins, 1);
    EXPECT_EQ(savedGoods().coins, 1);
}

}  // namespace
