// The way a player goes, as a driver script: intro, title, level select into a run, the other
// games screen and back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/DriverScript.hpp"

namespace {

using nlohmann::json;

std::vector<json> drive(const std::string& script) {
    DriverRun r = driveScript(script);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.states;
}

TEST(MenuDriver, FromTheIntroThroughEveryMenu) {
    auto s = drive(
        "state\n"
        "ticks 140\n"  // 2.5 s of clip and a 1 s fade
        "state\n"
        "tap 350 250\n"  // play
        "state\n"
        "tap 240 150\n"  // the first card
        "state\n"
        "scene 3\n"
        "key back\n"
        "tap 70 250\n"   // other games
        "tap 169 100\n"  // tile 0
        "key back\n"
        "state\n"
        "tap 25 295\n"  // back
        "state\n");
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0]["scene"], 0);
    EXPECT_EQ(s[0]["menu"]["clipFrame"], 0);
    EXPECT_EQ(s[1]["scene"], 1);
    EXPECT_TRUE(s[1]["menu"]["hero"].is_object());
    EXPECT_EQ(s[2]["scene"], 3);
    EXPECT_EQ(s[2]["menu"]["cards"].size(), 3u);
    EXPECT_EQ(s[3]["scene"], 4);
    EXPECT_EQ(s[3]["root"]["gameLevel"], 0);
    EXPECT_EQ(s[4]["scene"], 7);
    EXPECT_EQ(s[4]["opened"], json::array({s[4]["menu"]["tiles"][0]}));
    EXPECT_EQ(s[5]["scene"], 1);
    EXPECT_EQ(s[5]["exited"], false);
}

}  // namespace
