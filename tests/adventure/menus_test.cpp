// The mode select and the adventure menu: their controls, routes and music.
#include <gtest/gtest.h>

#include "adventure/AdventureFixture.hpp"
#include "adventure/ModeMenu.hpp"
#include "runtime/Event.hpp"

namespace {

// One row of the route table: tapping the control in scene "from" must lead to scene "to"; the
// name labels the test case.
struct Route {
    const char* name;
    int from;
    const char* control;
    int to;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Route's own namespace;
// without it a failing case would print the struct's raw bytes.
void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

class MenuRoutes : public ::testing::TestWithParam<Route> {};

// The scene is read straight after the tap with no tick between, so the change must be complete
// when the tap returns.
TEST_P(MenuRoutes, EachControlOpensItsScene) {
    const Route& r = GetParam();
    AdventureGame game;
    game.scene(r.from);
    game.ticks(2);
    ASSERT_TRUE(game.tapControl(r.control)) << r.control;
    EXPECT_EQ(game.sceneNumber(), r.to);
}

// Each name becomes part of a test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Adventure, MenuRoutes,
                         ::testing::Values(Route{"SelectBack", 2, "back_btn", 1},
                                           Route{"LevelMode", 2, "levelMode_btn", 3},
                                           Route{"Adventure", 2, "adventure_btn", 5},
                                           Route{"MenuBack", 5, "back_btn", 2},
                                           Route{"Arcade", 5, "arcade_btn", 6},
                                           Route{"Blitz", 5, "blitz_btn", 6},
                                           Route{"Blunt", 5, "blunt_btn", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// Visits 2, 5, 2, 5 in one game: the list of started sounds must still hold a single entry, so
// neither the return to scene 2 nor scene 5 starts the music again.
TEST(AdventureMenus, ModeSelectStartsTheTitleMusicOnlyWhenItIsNotPlaying) {
    AdventureGame game;
    game.scene(2);
    EXPECT_EQ(game.started(), std::vector<std::string>{"GAME_Intro"});
    EXPECT_TRUE(game.root().IntroMusic);
    game.scene(5);
    game.scene(2);
    game.scene(5);
    EXPECT_EQ(game.started(), std::vector<std::string>{"GAME_Intro"});
}

// Opens scene 5 directly, without passing scene 2, so any music heard would be its own doing.
TEST(AdventureMenus, TheAdventureMenuChangesNoMusic) {
    AdventureGame game;
    game.scene(5);
    EXPECT_TRUE(game.started().empty());
    EXPECT_FALSE(game.root().IntroMusic);
}

// Each scene gets its own game, so a key that left one scene could not hide behind the next; the
// five ticks give a delayed change time to show.
TEST(AdventureMenus, BackAndMenuDoNothing) {
    for (int scene : {2, 5, 6}) {
        AdventureGame game;
        game.scene(scene);
        game.key(rt::keys::BACK);
        game.key(rt::keys::MENU);
        game.ticks(5);
        EXPECT_EQ(game.sceneNumber(), scene);
        EXPECT_FALSE(game.runtime().exited());
    }
}

// The menu is examined again after the switch, so its scene object must outlive its time on stage.
TEST(AdventureMenus, LeavingFreesTheBackgroundAndDropsTheControls) {
    AdventureGame game;
    game.scene(2);
    auto& menu = dynamic_cast<ModeMenu&>(*game.control().currentGameScene());
    ASSERT_TRUE(menu.control("back_btn"));
    // Holds on to the picture before the switch, since the root's background may be a different
    // one afterwards.
    auto bg = game.root().bgBitmap->picture();
    ASSERT_TRUE(bg && !bg->disposed());
    game.scene(5);
    EXPECT_TRUE(bg->disposed());
    EXPECT_FALSE(menu.onStage());
    EXPECT_FALSE(menu.control("back_btn"));
}

}  // namespace

namespace {

TEST(AdventureMenus, TheDriversMenuStateListsTheControlsInOrder) {
    AdventureGame game;
    game.scene(2);
    // The named local keeps the state alive while the loop walks a reference into it. The order of
    // the names is part of what is compared.
    auto names = [&] {
        std::vector<std::string> out;
        const auto state = game.state();
        for (auto& c : state["menu"]["controls"]) out.push_back(c["name"]);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"back_btn", "levelMode_btn", "adventure_btn"}));
    game.scene(5);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"back_btn", "arcade_btn", "blitz_btn", "blunt_btn"}));
    // The run is not a menu, so the key must read as null here, not as an empty list.
    game.scene(6);
    EXPECT_TRUE(game.state()["menu"].is_null());
}

}  // namespace
