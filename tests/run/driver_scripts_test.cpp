// The level run played through the headless driver's own commands, as a player's script:
// scoring across two runs, the run state's keys, a lost run to its board.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/DriverScript.hpp"

namespace {

using nlohmann::json;

DriverRun play(const std::string& script) { return driveScript(script); }

// The skip button's centre and a spot of open sky.
constexpr const char* kSkip = "tap 375 140\n";

// Points fall on running ticks 9, 19 and 29. The first run stops at 23, so the second needs six
// more for its first point. Its score starts again at 0, but the progress towards the next point
// does not.
TEST(Scripts, TheFirstPointAfterNineRunningTicksAndTheCounterCarriesOver) {
    // Each "state" in the script adds one entry to p.states, so the seven of them are read below
    // by position. The 40 ticks between the two back keys are spent paused and must not count as
    // running ticks.
    auto p = play(std::string("level 0\nscene 4\nticks 5\nstate\n") + kSkip +
                  "ticks 8\nstate\nticks 1\nstate\nticks 10\nstate\n"
                  "ticks 4\nkey back\nticks 40\nkey back\nstate\n"  // 23 running ticks, then out
                  "scene 4\n" +
                  kSkip + "ticks 5\nstate\nticks 1\nstate\n");
    ASSERT_EQ(p.code, 0) << p.err;
    ASSERT_EQ(p.states.size(), 7u);
    EXPECT_EQ(p.states[0]["run"]["counter"], "0000");
    EXPECT_EQ(p.states[0]["run"]["cameraX"], 0);
    EXPECT_EQ(p.states[0]["run"]["tutorial"], true);
    EXPECT_EQ(p.states[1]["run"]["counter"], "0000");
    EXPECT_EQ(p.states[2]["run"]["counter"], "0001");
    EXPECT_EQ(p.states[3]["run"]["counter"], "0002");
    // The first back key pauses the run and the second leaves it for scene 3, where no run state
    // is reported.
    EXPECT_EQ(p.states[4]["scene"], 3);
    EXPECT_TRUE(p.states[4]["run"].is_null());
    EXPECT_TRUE(p.states[4]["root"]["worldPause"]) << "until the next run starts";
    EXPECT_EQ(p.states[5]["run"]["counter"], "0000");
    EXPECT_EQ(p.states[6]["run"]["counter"], "0001");
    EXPECT_FALSE(p.states[6]["root"]["worldPause"]);
    // Neither run reached an end, so the save keeps its starting records throughout: the first
    // level open, the other two at -1.
    for (auto& s : p.states) {
        ASSERT_TRUE(s.contains("save"));
        EXPECT_EQ(s["save"]["levelState"], json::parse("[[0,0,0],[-1,0,0],[-1,0,0]]"));
    }
}

// Comparing whole sets makes a test fail on an extra key as well as on a missing one, whatever
// order the keys come in.
std::set<std::string> keysOf(const json& o) {
    std::set<std::string> k;
    for (auto& [key, value] : o.items()) k.insert(key);
    return k;
}

TEST(Scripts, TheRunStateHasItsKeysOnlyWhileTheRunIsCurrent) {
    auto p = play(std::string("level 0\nscene 4\nticks 2\nstate\n") + kSkip +
                  "ticks 80\nticks 140\nstate\nscene 1\nstate\n");
    ASSERT_EQ(p.code, 0) << p.err;
    const std::set<std::string> always = {
        "gameState", "gameInited", "fingerDown", "LevelScore", "LevelStar",  "step",
        "counter",   "cameraX",    "crashMode",  "removeBox",  "liveBursts", "tiles",
        "hero",      "pauseBoard", "skillBar",   "tutorial",   "ghost"};
    EXPECT_EQ(keysOf(p.states[0]["run"]), always) << "no board, no coin counter while playing";
    auto ended = always;
    ended.insert({"endBoard", "coinCounter"});
    EXPECT_EQ(keysOf(p.states[1]["run"]), ended);
    EXPECT_EQ(keysOf(p.states[1]["run"]["endBoard"]),
              (std::set<std::string>{"Score", "Star", "title", "controls"}));
    EXPECT_EQ(keysOf(p.states[1]["run"]["hero"]),
              (std::set<std::string>{"x", "y", "rotation", "visible", "heroFall"}));
    EXPECT_EQ(keysOf(p.states[1]["run"]["pauseBoard"]),
              (std::set<std::string>{"x", "visible", "boardOn"}));
    EXPECT_EQ(keysOf(p.states[1]["run"]["skillBar"]), (std::set<std::string>{"State", "counts"}));
    EXPECT_TRUE(p.states[2]["run"].is_null());
    EXPECT_EQ(keysOf(p.states[2]["save"]),
              (std::set<std::string>{"levelState", "goodsState", "ghosts"}));
}

TEST(Scripts, ALostRunShowsItsBoardAndSavesItsBestScore) {
    // Released, the bird sinks into the floor, sheds a feather a tick and bursts.
    auto p = play(std::string("level 1\nscene 4\nticks 1\n") + kSkip +
                  "ticks 80\nstate\nticks 140\nstate\n");
    ASSERT_EQ(p.code, 0) << p.err;
    // This state is taken while the board is still counting up, so the board exists but its
    // controls do not show yet.
    auto& lost = p.states[0]["run"];
    EXPECT_EQ(lost["gameState"], 9999);
    EXPECT_EQ(lost["hero"]["visible"], false);
    EXPECT_EQ(lost["endBoard"]["title"], 0);
    EXPECT_EQ(lost["endBoard"]["controls"], false);
    EXPECT_GE(lost["liveBursts"].get<int>(), 20);
    auto& done = p.states[1];
    EXPECT_EQ(done["run"]["endBoard"]["controls"], true);
    // The score depends on how far the bird got, so board, run and save are compared with each
    // other, not with a fixed number.
    EXPECT_EQ(done["run"]["endBoard"]["Score"], done["run"]["LevelScore"]);
    EXPECT_EQ(done["save"]["levelState"][1][2], done["run"]["LevelScore"]);
    EXPECT_EQ(done["save"]["levelState"][1][0], -1) << "a loss opens nothing";
    bool back = false;
    // The controls are searched by name, so their order and number may change without breaking the
    // test.
    for (auto& c : done["controls"]) back = back || c["name"] == "btn_back";
    EXPECT_TRUE(back);
}
}  // namespace
