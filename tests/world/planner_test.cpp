// The flight planner flies every shipped level to its end on the real bird and scroller.
#include <gtest/gtest.h>

#include <iostream>

#include "world/FlightRig.hpp"
#include "world/Ground.hpp"
#include "world/Levels.hpp"
#include "world/Map_Math.hpp"
#include "world/WorldFixture.hpp"

namespace {

LevelGrid parsed(const std::string& text) { return Map_Math::parse(text); }

TEST(Planner, FliesEveryShippedLevelToItsEnd) {
    const std::string* levels[] = {&Levels::Level1, &Levels::Level2, &Levels::Level3};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        TestGame game;
        FlightRig rig(parsed(*levels[n]), &game.stage());
        auto rep = rig.fly();
        std::cout << "level " << n + 1 << ": " << (rep.won ? "won" : "not won") << " in "
                  << rep.ticks << " ticks, " << rep.feathers << " feathers, " << rep.smashed
                  << " boxes smashed, " << rep.pickups << " pickups taken";
        for (auto& [c, r] : rep.pickupCells) std::cout << " (" << c << "," << r << ")";
        std::cout << ", most live bursts " << rep.maxLive << " (at a damaging contact "
                  << rep.maxLiveAtDamage << "), " << rep.replans << " replans\n";
        EXPECT_TRUE(rep.won) << rep.failure;
        EXPECT_FALSE(rep.lost);
        EXPECT_TRUE(rig.won);
        EXPECT_LT(rep.maxLiveAtDamage, 20);
    }
}

TEST(Planner, TakesTheSkillItNeedsToCrossAWallOfBoxes) {
    // A wall of boxes closing rows 2..13 at column 60, a crash pickup in front of it.
    LevelGrid g = corridor(120);
    for (int r = 2; r <= 13; ++r) g[60][size_t(r)] = GridInfo{1, 0, 0};
    g[40][7] = GridInfo{2, 0, 1};
    TestGame game;
    FlightRig rig(g, &game.stage());
    auto rep = rig.fly();
    EXPECT_TRUE(rep.won) << rep.failure;
    ASSERT_EQ(rep.pickups, 1);
    EXPECT_EQ(rep.pickupCells[0], std::make_pair(40, 7));
    EXPECT_EQ(rep.feathers, 0);
    EXPECT_GT(rep.smashed, 0);
}

TEST(Planner, SaysWhereALevelCannotBeCrossed) {
    // Two walls of boxes close together and no skill: more than twenty feathers are needed.
    LevelGrid g = corridor(120);
    for (int c : {50, 51, 52, 53, 54, 55})
        for (int r = 2; r <= 13; ++r) g[size_t(c)][size_t(r)] = GridInfo{1, 0, 0};
    TestGame game;
    FlightRig rig(g, &game.stage());
    auto rep = rig.fly();
    EXPECT_FALSE(rep.won);
    EXPECT_NE(rep.failure.find("column"), std::string::npos) << rep.failure;
}

}  // namespace
