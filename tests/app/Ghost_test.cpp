// The ghost: a new best score keeps the run's path beside the level's record, the next run of
// the level flies it as a translucent bird behind the hero, only a better run replaces it, a
// damaged one is set aside, and the level select's switch turns ghosts off.

#include <gtest/gtest.h>

#include <sstream>

#include "app/ScenePilot.hpp"
#include "run/GhostBird.hpp"
#include "run/LevelGame.hpp"
#include "run/RunRecorder.hpp"
#include "save/ComInfo.hpp"
#include "save/DataCookie.hpp"
#include "shell/Plumeroc.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

std::optional<std::string> ghostOf(int level) { return ComInfo::storedGhost(level); }

void startRun(HeadlessRoot& game, int level) {
    game.root().gameLevel = level;
    game.scene(4);
    game.ticks(3);
}

TEST(Ghost, ANewBestKeepsItsPathAndTheNextRunFliesIt) {
    HeadlessRoot game;
    startRun(game, 0);
    EXPECT_EQ(ScenePilot::run()->ghost(), nullptr);
    ASSERT_TRUE(ScenePilot::lose().lost);
    const int firstScore = ComInfo::LevelState[0][ComInfo::SCORE];
    ASSERT_GT(firstScore, 0);
    auto first = ghostOf(0);
    ASSERT_TRUE(first);
    replay::GhostPath path;
    ASSERT_EQ(replay::read(*first, path), "");
    EXPECT_EQ(path.level, 0);
    EXPECT_GT(path.frames.size(), 10u);

    // The next run flies it, behind the hero, above the ground, at reduced alpha.
    startRun(game, 0);
    LevelGame* run = ScenePilot::run();
    ASSERT_NE(run->ghost(), nullptr);
    ASSERT_TRUE(ScenePilot::startPlay());
    for (int k = 0; k < 5; ++k) ScenePilot::step(false);
    const auto& ghost = run->ghost();
    EXPECT_TRUE(ghost->visible());
    EXPECT_DOUBLE_EQ(ghost->alpha(), GhostBird::kAlpha);
    EXPECT_EQ(ghost->parent(), run->heroLayer.get());
    EXPECT_LT(run->heroLayer->getChildIndex(*ghost), run->heroLayer->getChildIndex(*run->hero));
    EXPECT_FALSE(ghost->mouseEnabled());
    auto state = game.state();
    EXPECT_TRUE(state["run"]["ghost"]["visible"].get<bool>());

    // Flown the same way, the bird and its ghost keep together.
    EXPECT_NEAR(ghost->x(), run->hero->x(), 0.5);
    EXPECT_NEAR(ghost->y(), run->hero->y(), 0.5);

    // A won run beats it: its path replaces the ghost.
    auto won = ScenePilot::win();
    ASSERT_TRUE(won.won) << won.failure;
    EXPECT_FALSE(ghost->flying());
    auto second = ghostOf(0);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_LT(second->size(), replay::kMaxGhostBytes);
    ASSERT_EQ(replay::read(*second, path), "");
    EXPECT_GT(path.frames.size(), 1000u);

    // A worse run leaves it, and the store across a restart has it too.
    startRun(game, 0);
    ASSERT_TRUE(ScenePilot::lose().lost);
    EXPECT_EQ(ghostOf(0), second);
    game.rebuild();
    EXPECT_EQ(ghostOf(0), second);
}

TEST(Ghost, TheGhostVanishesWhereItsRunEnded) {
    HeadlessRoot game;
    startRun(game, 1);
    ASSERT_TRUE(ScenePilot::lose().lost);
    replay::GhostPath path;
    ASSERT_EQ(replay::read(*ghostOf(1), path), "");
    startRun(game, 1);
    ASSERT_TRUE(ScenePilot::startPlay());
    LevelGame* run = ScenePilot::run();
    // Held, this bird outlives the ghost that fell.
    for (size_t k = 0; k < path.frames.size() + 2; ++k) ScenePilot::step(k % 4 < 2);
    EXPECT_FALSE(run->ghost()->flying());
    game.ticks(20);
    EXPECT_FALSE(run->ghost()->visible());
}

struct Damage {
    const char* name;
    std::function<std::string(const std::string& good)> make;
};

class DamagedGhost : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedGhost, IsSetAsideAndTheLevelPlaysWithout) {
    std::string good;
    {
        HeadlessRoot game;
        startRun(game, 0);
        ASSERT_TRUE(ScenePilot::lose().lost);
        good = *ghostOf(0);
    }
    const std::string bad = GetParam().make(good);
    HeadlessRoot game({.beforeGame = [&](const std::filesystem::path& dir) {
        DataCookie c(dir, ComInfo::StoreName);
        c.getData()[ComInfo::ghostKey(0)] = bad;
        c.flush();
    }});
    testing::internal::CaptureStderr();
    startRun(game, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ScenePilot::run()->ghost(), nullptr);
    EXPECT_NE(err.find("\"ghost0\" is unusable"), std::string::npos) << err;
    // One line (beside the intro clip's own when it leaves the stage).
    std::istringstream lines(err);
    int ghostLines = 0;
    for (std::string l; std::getline(lines, l);) ghostLines += l.find("ghost") != std::string::npos;
    EXPECT_EQ(ghostLines, 1) << err;
    EXPECT_FALSE(ghostOf(0));
    bool kept = false;
    for (auto& [k, v] : ComInfo::cookie().getData())
        if (k.rfind("ghost0.broken-", 0) == 0) kept = v == bad;
    EXPECT_TRUE(kept);
    // The level plays on.
    ASSERT_TRUE(ScenePilot::lose().lost);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedGhost,
    ::testing::Values(
        Damage{"Truncated", [](const std::string& g) { return g.substr(0, g.size() - 3); }},
        Damage{"Oversized",
               [](const std::string& g) { return g + std::string(replay::kMaxGhostBytes, 'x'); }},
        Damage{"Foreign", [](const std::string&) { return std::string("[1,2,3]"); }},
        Damage{"OtherFormat",
               [](const std::string& g) {
                   std::string b = g;
                   b[8] = 9;
                   return b;
               }},
        Damage{"OtherLevel",
               [](const std::string& g) {
                   std::string b = g;
                   b[10] = 1;
                   return b;
               }},
        Damage{"OtherLevelText",
               [](const std::string& g) {
                   std::string b = g;
                   b[11] ^= 0x5a;
                   return b;
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ghost, TheLevelSelectSwitchTurnsGhostsOff) {
    HeadlessRoot game;
    startRun(game, 0);
    ASSERT_TRUE(ScenePilot::lose().lost);
    EXPECT_TRUE(ComInfo::ghostsOn());
    game.scene(3);
    game.ticks(2);
    ASSERT_TRUE(game.findControl("ghost_btn"));
    auto* btn = dynamic_cast<BtnSprite*>(game.findControl("ghost_btn"));
    ASSERT_NE(btn, nullptr);
    EXPECT_NEAR(btn->x(), 430, 0.01);
    EXPECT_NEAR(btn->y(), 270, 0.01);
    ASSERT_TRUE(game.tapControl("ghost_btn"));
    EXPECT_FALSE(ComInfo::ghostsOn());
    EXPECT_GE(btn->currentFrame(), 3);  // the off look
    EXPECT_FALSE(game.state()["save"]["ghosts"].get<bool>());
    // Off: the run has no ghost, and a restart keeps it off.
    startRun(game, 0);
    EXPECT_EQ(ScenePilot::run()->ghost(), nullptr);
    game.rebuild();
    EXPECT_FALSE(ComInfo::ghostsOn());
    game.scene(3);
    game.ticks(2);
    ASSERT_TRUE(game.tapControl("ghost_btn"));
    EXPECT_TRUE(ComInfo::ghostsOn());
    startRun(game, 0);
    EXPECT_NE(ScenePilot::run()->ghost(), nullptr);
}

}  // namespace
