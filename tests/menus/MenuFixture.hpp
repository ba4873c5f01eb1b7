#pragma once
// The real game on the headless root, with the gestures the menus are played with.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/Runtime.hpp"
#include "shell/GameScene.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"
#include "support/HeadlessRoot.hpp"

class MenuTest : public ::testing::Test {
  protected:
    HeadlessRoot game;

    nlohmann::json menu() { return game.state()["menu"]; }

    // A finger put down at x0 and lifted at x1 (y 150), with the pointer events it makes.
    void swipe(double x0, double x1, double y = 150) {
        game.touchBegin(x0, y);
        game.press(x0, y);
        game.touchEnd(x1, y);
        game.release(x1, y);
    }
    int introPlays() {
        auto s = game.started();
        return int(std::count(s.begin(), s.end(), "GAME_Intro"));
    }
    // The level select on a fresh game; cards stand at x 132 + 270 i, 215 wide.
    void toLevelSelect() {
        game.scene(1);
        ASSERT_TRUE(game.tapControl("play_btn"));
        ASSERT_EQ(game.sceneNumber(), 3);
    }
};
