// The whole game by keys and by a pad alone, through the driver's own key and pad commands as
// the window hears them: the one button flies a level exactly as a finger does, the focus ring
// walks the menus and boards, and a pad that goes pauses the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunFixture.hpp"
#include "adventure/AdvantureGame.hpp"
#include "runtime/Buttons.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Store.hpp"
#include "shell/GameSceneControl.hpp"
#include "support/DriverScript.hpp"

namespace {

using nlohmann::json;

std::string focusOf(const json& s) {
    return s["focus"]["shown"] == true && s["focus"]["name"].is_string()
               ? s["focus"]["name"].get<std::string>()
               : "";
}

TEST(Keys, TitleLevelSelectRunPauseAndResultBoardByKeysAlone) {
    DriverRun r = driveScript(
        "ticks 140\n"
        "key down down\n"
        "key down up\n"
        "state\n"
        "key enter down\n"
        "key enter up\n"
        "ticks 2\n"
        "state\n"
        "key right down\n"
        "key right up\n"
        "ticks 40\n"
        "state\n"
        "key left down\n"
        "key left up\n"
        "ticks 40\n"
        "state\n"
        "key space down\n"
        "key space up\n"
        "ticks 2\n"
        "state\n"
        "key enter down\n"
        "key enter up\n"
        "ticks 1\n"
        "state\n"
        "key space down\n"
        "ticks 20\n"
        "state\n"
        "key f1 down\n"
        "key f1 up\n"
        "ticks 1\n"
        "state\n"
        "key space up\n"
        "ticks 40\n"
        "state\n"
        "key down down\n"
        "key down up\n"
        "state\n"
        "key enter down\n"
        "key enter up\n"
        "ticks 60\n"
        "state\n"
        "ticks 300\n"
        "state\n"
        "key down down\n"
        "key down up\n"
        "state\n"
        "key enter down\n"
        "key enter up\n"
        "ticks 2\n"
        "state\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto& s = r.states;
    ASSERT_EQ(s.size(), 14u);
    EXPECT_EQ(s[0]["scene"], 1);
    EXPECT_EQ(focusOf(s[0]), "play_btn") << "the title's likely button";
    EXPECT_EQ(s[1]["scene"], 3);
    EXPECT_EQ(focusOf(s[1]), "iconArray[0]") << "the current card";
    EXPECT_EQ(s[2]["menu"]["page"], 1) << "Right at the edge pages";
    EXPECT_EQ(focusOf(s[2]), "back_btn") << "a locked card never takes the focus";
    EXPECT_EQ(s[3]["menu"]["page"], 0);
    EXPECT_EQ(focusOf(s[3]), "iconArray[0]");
    EXPECT_EQ(s[4]["scene"], 4);
    EXPECT_EQ(s[4]["run"]["tutorial"], true);
    EXPECT_EQ(focusOf(s[4]), "skip_btn");
    EXPECT_EQ(s[5]["run"]["gameInited"], true) << "Enter pressed Skip";
    EXPECT_EQ(s[5]["run"]["fingerDown"], false) << "the key that skipped flies nothing";
    EXPECT_EQ(s[5]["focus"]["shown"], false) << "no ring while the run flies";
    EXPECT_EQ(s[6]["run"]["fingerDown"], true) << "Space held is the finger held";
    EXPECT_EQ(s[7]["run"]["gameState"], 9999) << "F1 pauses";
    EXPECT_EQ(s[7]["run"]["fingerDown"], false) << "the board ends the hold";
    EXPECT_EQ(s[8]["run"]["pauseBoard"]["boardOn"], true) << "Space's release pressed nothing";
    EXPECT_EQ(focusOf(s[9]), "btn_continue");
    EXPECT_EQ(s[10]["run"]["gameState"], 0) << "Enter pressed continue";
    EXPECT_EQ(s[11]["run"]["endBoard"]["controls"], true);
    EXPECT_EQ(focusOf(s[12]), "btn_back");
    EXPECT_EQ(s[13]["scene"], 3);
}

// The same flight, held by a key and by a finger: the same bird, tick for tick.
TEST(Keys, ALevelFlownWithSpaceHeldAndReleasedIsTheFingersFlight) {
    auto fly = [](const std::string& down, const std::string& up) {
        std::string script = "level 0\nscene 4\nticks 1\ntap 375 140\nticks 30\n";
        for (int i = 0; i < 9; ++i)
            script += down + "\nticks " + std::to_string(12 + i % 4) + "\nstate\n" + up +
                      "\nticks " + std::to_string(4 + i % 3) + "\nstate\n";
        return driveScript(script);
    };
    DriverRun keys = fly("key space down", "key space up");
    DriverRun finger = fly("touch-begin 240 200", "touch-end 240 200");
    ASSERT_EQ(keys.code, 0) << keys.err;
    ASSERT_EQ(finger.code, 0) << finger.err;
    ASSERT_EQ(keys.states.size(), finger.states.size());
    bool climbed = false;
    for (size_t i = 0; i < keys.states.size(); ++i) {
        const json& k = keys.states[i]["run"];
        const json& f = finger.states[i]["run"];
        EXPECT_EQ(k["hero"], f["hero"]) << i;
        EXPECT_EQ(k["fingerDown"], f["fingerDown"]) << i;
        EXPECT_EQ(k["LevelScore"], f["LevelScore"]) << i;
        EXPECT_EQ(k["fingerDown"], i % 2 == 0) << i;
        EXPECT_EQ(k["gameState"], 0) << i << ": the bird still flies";
        if (i > 0 && i % 2 == 0)
            climbed = climbed || k["hero"]["y"] < keys.states[i - 1]["run"]["hero"]["y"];
    }
    EXPECT_TRUE(climbed);
}

TEST(Keys, APadAloneFromTheTitleIntoARunAndOut) {
    DriverRun r = driveScript(
        "ticks 140\n"
        "pad a down\npad a up\nticks 2\nstate\n"             // play
        "pad a down\npad a up\nticks 2\nstate\n"             // the card
        "pad a down\npad a up\nticks 30\nstate\n"            // skip
        "pad a down\nticks 10\nstate\n"                      // fly
        "pad righttrigger down\npad a up\nticks 5\nstate\n"  // one hold across both
        "pad righttrigger up\nticks 1\nstate\n"
        "pad start down\npad start up\nticks 40\nstate\n"  // pause
        "pad b down\npad b up\nticks 2\nstate\n"           // Back on the board: out
        "pad zz down\n");
    EXPECT_EQ(r.code, 2) << "an unknown pad button is a malformed command";
    auto& s = r.states;
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0]["scene"], 3);
    EXPECT_EQ(s[1]["scene"], 4);
    EXPECT_EQ(s[2]["run"]["gameInited"], true);
    EXPECT_EQ(s[3]["run"]["fingerDown"], true);
    EXPECT_EQ(s[4]["run"]["fingerDown"], true);
    EXPECT_EQ(s[5]["run"]["fingerDown"], false);
    EXPECT_EQ(s[6]["run"]["gameState"], 9999);
    EXPECT_EQ(s[6]["run"]["pauseBoard"]["boardOn"], true);
    EXPECT_EQ(s[7]["scene"], 3);
}

TEST(Keys, TheShopOpensOnConfirmAndGivesTheFocusBackToItsButton) {
    DriverRun r = driveScript(
        "ticks 140\nkey left down\nkey left up\nkey left down\nkey left up\nstate\n"
        "key enter down\nkey enter up\nticks 40\nstate\n"
        "tap 85 290\nticks 40\nstate\n"  // Cancel, by the mouse: the ring hides
        "key down down\nkey down up\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto& s = r.states;
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(focusOf(s[0]), "shop_btn");
    EXPECT_EQ(s[1]["shop"]["state"], "shopping");
    EXPECT_EQ(focusOf(s[1]), "confirm_btn");
    EXPECT_EQ(s[2]["shop"]["state"], "closed");
    EXPECT_EQ(s[2]["focus"]["shown"], false);
    EXPECT_EQ(focusOf(s[3]), "shop_btn") << "not the title's play: the focus goes back";
}

TEST(Keys, TabReachesTheLevelSelectsGhostSwitchAndEnterTurnsGhostsOff) {
    // The arrows: down to the back button, then right, where the switch lies.
    DriverRun arrows = driveScript(
        "scene 3\nticks 40\nkey down down\nkey down up\nkey down down\nkey down up\nstate\n"
        "key right down\nkey right up\nstate\n");
    ASSERT_EQ(arrows.code, 0) << arrows.err;
    ASSERT_EQ(arrows.states.size(), 2u);
    EXPECT_EQ(focusOf(arrows.states[0]), "back_btn");
    EXPECT_NE(focusOf(arrows.states[1]), "ghost_btn") << "the arrows pass the switch by";
    std::string script = "scene 3\nticks 40\nkey down down\nkey down up\nstate\n";
    for (int i = 0; i < 8; ++i) script += "key tab down\nkey tab up\nstate\n";
    DriverRun r = driveScript(script);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 9u);
    size_t at = 1;
    while (at < r.states.size() && focusOf(r.states[at]) != "ghost_btn") ++at;
    ASSERT_LT(at, r.states.size()) << "Tab never reached the ghost switch";
    EXPECT_EQ(r.states[at]["save"]["ghosts"], true);
    // Enter presses it, from where Tab left it.
    std::string press = script.substr(0, script.find("state\n", 0) + 6);
    for (size_t i = 0; i < at; ++i) press += "key tab down\nkey tab up\n";
    press += "key enter down\nkey enter up\nticks 2\nstate\n";
    DriverRun p = driveScript(press);
    ASSERT_EQ(p.code, 0) << p.err;
    ASSERT_EQ(p.states.size(), 2u);
    EXPECT_EQ(focusOf(p.states[1]), "ghost_btn");
    EXPECT_EQ(p.states[1]["save"]["ghosts"], false);
}

TEST(Keys, BadKeyAndPadWordsAreRefused) {
    for (const char* bad : {"key space\n", "key space held\n", "key q down\n", "pad a\n",
                            "pad start press\n", "key back down\n", "pad 3 down\n"}) {
        DriverRun r = driveScript(bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("line 1"), std::string::npos) << bad << r.err;
    }
}

class PadRun : public RunTest {};

TEST_F(PadRun, APadLostDuringARunPausesIt) {
    startPlaying();
    game.ticks(40);
    auto& buttons = rt::Runtime::get().stage()->buttons();
    buttons.pad(0, rt::PadButton::A, true);
    game.ticks(2);
    EXPECT_TRUE(run().fingerDown);
    buttons.padGone(0);
    game.ticks(1);
    EXPECT_EQ(run().gameState, RunScene::HALTED);
    EXPECT_FALSE(run().fingerDown) << "the pad let go of what it held";
    EXPECT_TRUE(state()["pauseBoard"]["boardOn"]);
}

TEST_F(PadRun, APadLostDuringTheAdventurePausesItToo) {
    game.scene(6);
    game.ticks(2);
    auto& buttons = rt::Runtime::get().stage()->buttons();
    buttons.pad(0, rt::PadButton::A, true);
    game.ticks(20);
    EXPECT_EQ(game.state()["run"]["fingerDown"], true) << "the pad's A started and flies the run";
    buttons.padGone(0);
    game.ticks(1);
    EXPECT_EQ(game.state()["run"]["gameState"], 9999);
    EXPECT_EQ(game.state()["run"]["fingerDown"], false);
}

// Where a key's hold draws the adventure's touch circle: the bird's place while the pointer
// never came, then the pointer's last place over the stage (never a margin's).
TEST_F(PadRun, TheAdventuresCircleOfAKeyHoldIsAtThePointerOrTheBird) {
    game.scene(6);
    game.ticks(2);
    auto* adventure = dynamic_cast<AdvantureGame*>(GameSceneControl::_root->currentGameScene());
    ASSERT_NE(adventure, nullptr);
    auto circleAt = [&] {
        for (auto& c : adventure->circleLayer->graphics().commands())
            if (c.op == rt::Graphics::Op::Circle) return rt::Point{c.a, c.b};
        return rt::Point{-1, -1};
    };
    auto& stage = *rt::Runtime::get().stage();
    stage.buttons().key(rt::Key::Space, true);
    game.ticks(3);
    rt::Point bird = adventure->hero->localToGlobal({0, 0});
    // Drawn before the tick moves the bird: where it was a tick ago.
    EXPECT_NEAR(circleAt().x, bird.x, 1e-9);
    EXPECT_NEAR(circleAt().y, bird.y, 3);
    stage.pointerMove(300, 100);
    stage.pointerMove(-50, 100);  // a margin
    game.ticks(1);
    EXPECT_NEAR(circleAt().x, 300, 1e-9);
    EXPECT_NEAR(circleAt().y, 100, 1e-9);
    stage.buttons().key(rt::Key::Space, false);
}

TEST_F(PadRun, FullscreenIsKeptUnderItsOwnKeyAndAppliedWhenTheStoreOpens) {
    auto& rtm = rt::Runtime::get();
    auto& buttons = rtm.stage()->buttons();
    buttons.key(rt::Key::F11, true);
    buttons.key(rt::Key::F11, false);
    EXPECT_TRUE(rtm.fullscreen());
    ComInfo::close();
    {
        auto store = rt::KeyValueStore::open(game.dataDir(), ComInfo::StoreName);
        EXPECT_EQ(store->get("fullscreen"), "1");
        auto all = store->all();
        EXPECT_EQ(all.size(), 3u) << "the level and goods keys beside it, untouched";
        EXPECT_TRUE(all.count(ComInfo::LevelStateKey) && all.count(ComInfo::GoodsStateKey));
    }
    rtm.setFullscreenObserver({});
    rtm.setFullscreen(false);
    ComInfo::load(game.dataDir());
    EXPECT_TRUE(rtm.fullscreen()) << "applied when the store opened";
    buttons.key(rt::Key::Enter, true, false, true);  // Alt+Enter
    EXPECT_FALSE(rtm.fullscreen());
    ComInfo::close();
    auto store = rt::KeyValueStore::open(game.dataDir(), ComInfo::StoreName);
    EXPECT_EQ(store->get("fullscreen"), "0");
}

// A level won from the title by the keyboard alone, and by a pad alone: the ring walks to play
// and the card, the press skips the tutorial, the one button held and let go flies the whole
// level (the flight planner choosing when, as a player would), and a press on the result
// board's back button leaves for the level select; the win and the next level are saved.
TEST(Keys, ALevelIsWonFromTheTitleByTheKeyboardAloneOrAPadAlone) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "keyboard");
        HeadlessRoot fresh;  // each from the title, on a store of its own
        auto& buttons = rt::Runtime::get().stage()->buttons();
        auto hold = [&](bool down) {
            if (pad)
                buttons.pad(0, rt::PadButton::A, down);
            else
                buttons.key(rt::Key::Space, down);
        };
        auto move = [&] {
            if (pad) {
                buttons.pad(0, rt::PadButton::DpadDown, true);
                buttons.pad(0, rt::PadButton::DpadDown, false);
            } else {
                buttons.key(rt::Key::Down, true);
                buttons.key(rt::Key::Down, false);
            }
        };
        auto press = [&] {
            hold(true);
            hold(false);
        };
        fresh.ticks(140);
        ASSERT_EQ(fresh.state()["scene"], 1);
        move();
        EXPECT_EQ(focusOf(fresh.state()), "play_btn");
        press();
        fresh.ticks(2);
        ASSERT_EQ(fresh.state()["scene"], 3);
        EXPECT_EQ(focusOf(fresh.state()), "iconArray[0]");
        press();
        fresh.ticks(2);
        ASSERT_EQ(fresh.state()["scene"], 4);
        EXPECT_EQ(focusOf(fresh.state()), "skip_btn");
        press();
        ScenePilot::setHold(hold);
        ScenePilot::Result r = ScenePilot::win();
        ScenePilot::setHold({});
        ASSERT_TRUE(r.won) << r.failure;
        ASSERT_TRUE(r.board) << "the result board offers its controls";
        EXPECT_NE(std::count(r.inputs.begin(), r.inputs.end(), 1), 0) << "the one button flew it";
        move();
        EXPECT_EQ(focusOf(fresh.state()), "btn_back");
        press();
        fresh.ticks(2);
        EXPECT_EQ(fresh.state()["scene"], 3);
        EXPECT_EQ(ComInfo::LevelState[0][0], 1) << "level 1 cleared";
        EXPECT_EQ(ComInfo::LevelState[1][0], 0) << "level 2 open";
    }
}

}  // namespace
