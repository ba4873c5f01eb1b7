// The flight planner plays the real level run: it taps the skip button, flies through the
// stage's touches to the won result board on each level, and can be asked to lose.

#include "app/ScenePilot.hpp"

#include <gtest/gtest.h>

#include "run/LevelGame.hpp"
#include "save/ComInfo.hpp"
#include "shell/Plumeroc.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

class PilotWins : public ::testing::TestWithParam<int> {};

TEST_P(PilotWins, EveryLevelFromTheTutorialToTheWonBoard) {
    HeadlessRoot game;
    const int level = GetParam();
    ComInfo::LevelState[size_t(level)] = {0, 0, 0};
    game.root().gameLevel = level;
    game.scene(4);
    game.ticks(5);
    auto r = ScenePilot::win();
    ASSERT_TRUE(r.won) << r.failure;
    EXPECT_FALSE(r.lost);
    EXPECT_TRUE(r.board) << r.failure;
    LevelGame* run = ScenePilot::run();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->endBoard->bTitle->Face(), 1);
    EXPECT_EQ(run->endBoard->Score(), run->LevelScore());
    EXPECT_EQ(ComInfo::LevelState[size_t(level)][ComInfo::STATE], 1);
    EXPECT_TRUE(game.findControl("btn_back"));
    EXPECT_TRUE(game.findControl("btn_menu"));
}

INSTANTIATE_TEST_SUITE_P(Levels, PilotWins, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(Pilot, LosesByFallingIntoTheGround) {
    HeadlessRoot game;
    game.scene(4);
    auto r = ScenePilot::lose();
    ASSERT_TRUE(r.lost) << r.failure;
    EXPECT_TRUE(r.board) << r.failure;
    EXPECT_EQ(ScenePilot::run()->endBoard->bTitle->Face(), 0);
    EXPECT_EQ(ComInfo::LevelState[0][ComInfo::STATE], 0);
}

}  // namespace
