// The level run played through the headless driver's own commands, as a player's script:
// scoring across two runs, and a won level left during its fly-off that a relaunch remembers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessDriver.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

using nlohmann::json;

struct Played {
    int code = 0;
    std::vector<json> states;
    std::string err;
};

Played play(const std::string& script, const std::filesystem::path& data, const std::filesystem::path& docs) {
    HeadlessOptions opt;
    opt.dataDir = data;
    opt.documentsDir = docs;
    opt.assetsDir = PLUMEROC_TEST_ASSETS;
    std::istringstream in(script);
    std::ostringstream out, err;
    Played p;
    p.code = HeadlessDriver::run(opt, in, out, err);
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) p.states.push_back(json::parse(l));
    p.err = err.str();
    return p;
}

struct Scripts : ::testing::Test {
    TempDir data{"plumeroc-data"}, docs{"plumeroc-docs"};
    Played play(const std::string& script) { return ::play(script, data.path(), docs.path()); }
};

// The skip button's centre and a spot of open sky.
constexpr const char* kSkip = "tap 375 140\n";

TEST_F(Scripts, TheFirstPointAfterNineRunningTicksAndTheCounterCarriesOver) {
    auto p = play(std::string("level 0\nscene 4\nticks 5\nstate\n") + kSkip +
                  "ticks 8\nstate\nticks 1\nstate\nticks 10\nstate\n"
                  "ticks 4\nkey back\nticks 40\nkey back\nstate\n"  // 23 running ticks, then out
                  "scene 4\n" + kSkip + "ticks 5\nstate\nticks 1\nstate\n");
    ASSERT_EQ(p.code, 0) << p.err;
    ASSERT_EQ(p.states.size(), 7u);
    EXPECT_EQ(p.states[0]["run"]["counter"], "0000");
    EXPECT_EQ(p.states[0]["run"]["cameraX"], 0);
    EXPECT_EQ(p.states[0]["run"]["tutorial"], true);
    EXPECT_EQ(p.states[1]["run"]["counter"], "0000");
    EXPECT_EQ(p.states[2]["run"]["counter"], "0001");
    EXPECT_EQ(p.states[3]["run"]["counter"], "0002");
    EXPECT_EQ(p.states[4]["scene"], 3);
    EXPECT_TRUE(p.states[4]["run"].is_null());
    EXPECT_TRUE(p.states[4]["root"]["worldPause"]) << "until the next run starts";
    EXPECT_EQ(p.states[5]["run"]["counter"], "0000");
    EXPECT_EQ(p.states[6]["run"]["counter"], "0001");
    EXPECT_FALSE(p.states[6]["root"]["worldPause"]);
    for (auto& s : p.states) {
        ASSERT_TRUE(s.contains("save"));
        EXPECT_EQ(s["save"]["levelState"], json::parse("[[0,0,0],[-1,0,0],[-1,0,0]]"));
    }
}

TEST_F(Scripts, ALostRunShowsItsBoardAndSavesItsBestScore) {
    // Released, the bird sinks into the floor, sheds a feather a tick and bursts.
    auto p = play(std::string("level 1\nscene 4\nticks 1\n") + kSkip +
                  "ticks 80\nstate\nticks 140\nstate\nscreenshot " + (data.path() / "lost.png").string() +
                  "\n");
    ASSERT_EQ(p.code, 0) << p.err;
    auto& lost = p.states[0]["run"];
    EXPECT_EQ(lost["gameState"], 9999);
    EXPECT_EQ(lost["hero"]["visible"], false);
    EXPECT_EQ(lost["endBoard"]["title"], 0);
    EXPECT_EQ(lost["endBoard"]["controls"], false);
    EXPECT_GE(lost["liveBursts"].get<int>(), 20);
    auto& done = p.states[1];
    EXPECT_EQ(done["run"]["endBoard"]["controls"], true);
    EXPECT_EQ(done["run"]["endBoard"]["Score"], done["run"]["LevelScore"]);
    EXPECT_EQ(done["save"]["levelState"][1][2], done["run"]["LevelScore"]);
    EXPECT_EQ(done["save"]["levelState"][1][0], -1) << "a loss opens nothing";
    bool back = false;
    for (auto& c : done["controls"]) back = back || c["name"] == "btn_back";
    EXPECT_TRUE(back);
}
}  // namespace
