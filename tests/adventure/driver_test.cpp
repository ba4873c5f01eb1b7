// The adventure through the driver, as a player scripts it: the scenes by number, the `run`
// state of scene 6 with its circle radius, the `menu` state of scenes 2 and 5.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/DriverScript.hpp"

namespace {

using nlohmann::json;

// No press is scripted, so twenty ticks must leave the run waiting: bird still at 150,150 and
// camera at 0.
TEST(AdventureDriver, RunStateOfTheWaitingPhaseHasOnlyTheAdventuresKeys) {
    auto r = driveScript("scene 6\nticks 20\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& s = r.states;
    ASSERT_EQ(s.size(), 1u);
    const json& run = s[0]["run"];
    ASSERT_TRUE(run.is_object());
    EXPECT_EQ(run["gameState"], 0);
    EXPECT_EQ(run["gameInited"], false);
    EXPECT_EQ(run["fingerR"], 0);
    EXPECT_EQ(run["counter"], "0000");
    EXPECT_EQ(run["cameraX"], 0);
    EXPECT_EQ(run["tiles"], 25);
    EXPECT_EQ(run["hero"]["x"], 150);
    EXPECT_EQ(run["hero"]["y"], 150);
    EXPECT_EQ(run["pauseBoard"]["boardOn"], false);
    // Tests for the key itself, because a key present with a null value would still count as
    // reported.
    for (auto* absent : {"LevelStar", "skillBar", "coinCounter", "tutorial", "endBoard"})
        EXPECT_FALSE(run.contains(absent)) << absent;
}

// One state follows each of the 13 held ticks, so s[i] is the state after tick i + 1, and s[13] is
// the one after the release.
TEST(AdventureDriver, TheCircleCyclesWhileHeldAndClearsOnRelease) {
    std::string script = "scene 6\npress 200 200\n";
    for (int i = 0; i < 13; ++i) script += "ticks 1\nstate\n";
    script += "release 200 200\nticks 1\nstate\n";
    auto r = driveScript(script);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& s = r.states;
    ASSERT_EQ(s.size(), 14u);
    std::vector<double> radii;
    for (size_t i = 0; i < 13; ++i) radii.push_back(s[i]["run"]["fingerR"]);
    // The radius after each tick: drawn 0, 2, ... 22, then 0 again.
    EXPECT_EQ(radii, (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 0, 2}));
    // The release is followed by one tick before the state is read, so the reset may happen in
    // either.
    EXPECT_EQ(s[13]["run"]["fingerR"], 0);
    EXPECT_EQ(s[13]["run"]["fingerDown"], false);
}

// Runs two scripts per mode: the first reads where the control lies, the second opens the menu
// afresh and taps there.
TEST(AdventureDriver, EachModeControlOpensTheSameRun) {
    for (const char* mode : {"arcade_btn", "blitz_btn", "blunt_btn"}) {
        auto menu = driveScript("scene 5\nticks 2\nstate\n");
        ASSERT_EQ(menu.code, 0) << menu.err;
        const auto& s = menu.states;
        ASSERT_EQ(s.size(), 1u);
        // Both stay 0 if no control has the name, which the check on x below catches before a tap
        // goes to the corner.
        double x = 0, y = 0;
        for (auto& c : s[0]["controls"])
            if (c["name"] == mode) {
                // The tap goes to the centre of the control's box: x 100 with width 40 gives 120.
                x = c["x"].get<double>() + c["w"].get<double>() / 2;
                y = c["y"].get<double>() + c["h"].get<double>() / 2;
            }
        ASSERT_GT(x, 0) << mode;
        // Waits the same two ticks as the first script, so the control is where it was measured.
        auto run = driveScript("scene 5\nticks 2\ntap " + std::to_string(x) + " " +
                               std::to_string(y) + "\nticks 5\nstate\n");
        ASSERT_EQ(run.code, 0) << run.err;
        const auto& t = run.states;
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0]["scene"], 6) << mode;
        // The tap that picks the mode must not also count as the press that starts play.
        EXPECT_EQ(t[0]["run"]["gameInited"], false) << mode;
        EXPECT_EQ(t[0]["run"]["tiles"], 25) << mode;
    }
}

}  // namespace
