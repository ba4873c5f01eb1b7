#pragma once
// A level run on the real root: start a level, skip the tutorial, tap controls by name, end the
// run the way the scroller reports it, and read the saved progress back from the store.

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/ScenePilot.hpp"
#include "run/LevelGame.hpp"
#include "runtime/Event.hpp"
#include "save/ComInfo.hpp"
#include "shell/Plumeroc.hpp"
#include "support/HeadlessRoot.hpp"
#include "world/Ground.hpp"

using Records = std::vector<std::array<int, 3>>;

class RunTest : public ::testing::Test {
  protected:
    // The fly-off from x 150 to 530 at 3 pixels a tick, and a little more.
    static constexpr int kFlyOffTicks = 130;
    // The result board's count-up ends 4 s after it is built.
    static constexpr int kCountUpTicks = 140;

    HeadlessRoot game;

    LevelGame& run() {
        LevelGame* r = ScenePilot::run();
        if (!r) throw std::runtime_error("the level run is not the current scene");
        return *r;
    }
    nlohmann::json state() { return game.state()["run"]; }

    void start(int level = 0) {
        game.root().gameLevel = level;
        game.scene(4);
        game.ticks(1);
    }
    void skip() { ASSERT_TRUE(game.tapControl("skip_btn")); }
    void startPlaying(int level = 0) {
        start(level);
        skip();
    }
    void tap(const std::string& name) {
        ASSERT_TRUE(game.tapControl(name)) << name << " not on screen";
    }
    // The scroller's two reports, as moveCamera sends them.
    void reportWin() {
        rt::Event e(Ground::WIN_GAME);
        run().ground->dispatch(e);
    }
    void reportLoss() {
        run().hero->setVisible(false);
        rt::Event e(Ground::GAME_OVER);
        run().ground->dispatch(e);
    }
    // What the store holds now (the lists in memory are left as they are).
    Records savedLevels() { return saved().first; }
    GoodsRecord savedGoods() { return saved().second; }
    std::pair<Records, GoodsRecord> saved() {
        auto live = ComInfo::LevelState;
        auto goods = ComInfo::GoodsState;
        ComInfo::close();
        ComInfo::load(game.dataDir());
        std::pair<Records, GoodsRecord> onDisk{ComInfo::LevelState, ComInfo::GoodsState};
        ComInfo::LevelState = live;
        ComInfo::GoodsState = goods;
        return onDisk;
    }
};
