// The adventure's scenes are reached only from each other: no control of the other scenes leads
// to scenes 2, 5 or 6, while the driver's "scene N" still opens them.
#include <gtest/gtest.h>

#include "adventure/AdventureFixture.hpp"

namespace {

// Reads the state's top-level controls, copying the names out so that they outlive the game they
// came from.
std::vector<std::string> controlNames(AdventureGame& game) {
    std::vector<std::string> names;
    const auto state = game.state();
    for (auto& c : state["controls"]) names.push_back(c["name"].get<std::string>());
    return names;
}

// A first game only lists the names; each control is then tapped in a fresh game, because a tap
// may change the scene for those after it.
TEST(AdventureReach, NoControlOfTheOtherScenesLeadsToTheAdventure) {
    int tapped = 0;
    for (int from : {0, 1, 3, 4, 7}) {
        std::vector<std::string> names;
        {
            AdventureGame game;
            game.scene(from);
            game.ticks(2);
            names = controlNames(game);
        }
        for (const auto& name : names) {
            AdventureGame game;
            game.scene(from);
            game.ticks(2);
            // A listed control may refuse the tap; it is skipped and not counted.
            if (!game.tapControl(name)) continue;
            ++tapped;
            // Looks after every tick, so a delayed change or a brief pass through a forbidden
            // scene is caught too; stops once the game exits.
            for (int i = 0; i < 100 && !game.runtime().exited(); ++i) {
                game.ticks(1);
                const int now = game.sceneNumber();
                ASSERT_TRUE(now != 2 && now != 5 && now != 6)
                    << "scene " << from << ", control " << name << " opened scene " << now;
            }
        }
    }
    // Keeps the test from passing emptily: with five or fewer taps taken it fails.
    EXPECT_GT(tapped, 5);
}

// Checks that the scene is also being updated, not just that its number was set.
TEST(AdventureReach, TheDriverOpensEachOfThem) {
    for (int n : {2, 5, 6}) {
        AdventureGame game;
        game.scene(n);
        EXPECT_EQ(game.sceneNumber(), n);
        EXPECT_TRUE(game.control().currentGameScene()->isUpDate);
    }
}

}  // namespace
