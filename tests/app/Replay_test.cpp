// A recorded level run plays again from its inputs to exactly the same end: won and lost runs of
// every level, each with a skill and a pause of an odd length, recorded after earlier runs of the
// same process (their feathers still flying), replayed in the same process and in a fresh game.

#include <gtest/gtest.h>

#include <fstream>

#include "app/Replayer.hpp"
#include "app/ScenePilot.hpp"
#include "bird/Booms.hpp"
#include "run/LevelGame.hpp"
#include "run/RunRecorder.hpp"
#include "save/ComInfo.hpp"
#include "shell/Plumeroc.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

struct Outcome {
    int score = 0, stars = 0, coinsShown = -1, title = -1;
    double x = 0, y = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& o, const Outcome& r) {
    return o << "score " << r.score << " stars " << r.stars << " coins " << r.coinsShown
             << " title " << r.title << " at " << r.x << "," << r.y;
}

// The end as the player sees it, once the board has counted up.
Outcome outcome() {
    LevelGame* run = ScenePilot::run();
    Outcome o;
    if (!run || !run->endBoard) return o;
    o.score = run->LevelScore();
    o.stars = run->LevelStar;
    o.coinsShown = run->totalCoin && run->totalCoin->visible() ? run->totalCoin->Score() : -1;
    o.title = run->endBoard->bTitle->Face();
    o.x = run->hero->x();
    o.y = run->hero->y();
    return o;
}

// A skill from the bar, then a pause of an odd length.
void skillAndPause(HeadlessRoot& game, const char* skill) {
    EXPECT_TRUE(game.tapControl(skill)) << skill;
    game.advance(503.3);
    EXPECT_TRUE(game.tapControl("pause_btn"));
    game.advance(1777.777);
    EXPECT_TRUE(game.tapControl("btn_continue"));
    // The board slides back and the shadow fades before the run goes on.
    for (int k = 0; k < 100 && ScenePilot::run()->pausedState(); ++k) game.advance(30.1);
    EXPECT_FALSE(ScenePilot::run()->pausedState());
}

// A run of the level from its start with a skill and a pause: a won one has them in its
// fly-off, a lost one while the bird is held level for a while before it falls. Returns the
// recording.
replay::Run playRun(HeadlessRoot& game, int level, bool win, const char* skill) {
    game.root().gameLevel = level;
    game.scene(4);
    game.advance(123.457);
    ScenePilot::Result r;
    if (win) {
        r = ScenePilot::win({}, [&] { skillAndPause(game, skill); });
    } else {
        EXPECT_TRUE(ScenePilot::startPlay());
        for (int k = 0; k < 30; ++k) ScenePilot::step(k % 6 < 3);
        skillAndPause(game, skill);
        r = ScenePilot::lose();
    }
    EXPECT_TRUE(win ? r.won : r.lost) << r.failure;
    EXPECT_TRUE(RunRecorder::lastRun().has_value());
    return RunRecorder::lastRun().value_or(replay::Run{});
}

// Plays the recording to its end and lets the board count up.
std::string replayRun(HeadlessRoot& game, const replay::Run& run) {
    std::string why;
    {
        Replayer player(run);
        why = player.playToEnd();
    }
    game.ticks(300);
    return why;
}

class ReplayLevels : public ::testing::TestWithParam<int> {};

TEST_P(ReplayLevels, WonAndLostRunsPlayAgainToTheSameEnd) {
    const int level = GetParam();
    std::vector<std::pair<replay::Run, Outcome>> recorded;
    std::string bytes[2];
    {
        HeadlessRoot game;
        for (auto& rec : ComInfo::LevelState) rec = {0, 0, 0};
        ComInfo::GoodsState.items = {3, 3, 3};
        // An earlier run, so the counter's phase, the random source and the live feathers all
        // differ from a fresh start.
        game.root().gameLevel = level;
        game.scene(4);
        ASSERT_TRUE(ScenePilot::lose().lost);
        game.scene(3);
        game.ticks(7);
        // Lost while the last run's feathers still fly.
        auto lost = playRun(game, level, false, "skillItem0");
        EXPECT_GT(lost.start.bursts.size(), 0u);
        game.ticks(300);
        const Outcome lostEnd = outcome();
        auto won = playRun(game, level, true, "skillItem2");
        game.ticks(300);
        recorded.push_back({won, outcome()});
        recorded.push_back({lost, lostEnd});
        EXPECT_EQ(recorded[0].second.title, 1);
        EXPECT_EQ(recorded[1].second.title, 0);

        const auto levels = ComInfo::LevelState;
        const auto goods = ComInfo::GoodsState;
        for (int i = 0; i < 2; ++i) {
            bytes[i] = replay::write(recorded[size_t(i)].first);
            replay::Run back;
            ASSERT_EQ(replay::read(bytes[i], back), "");
            EXPECT_EQ(back, recorded[size_t(i)].first);
            game.scene(3);
            game.ticks(11 + i);
            EXPECT_EQ(replayRun(game, back), "");
            EXPECT_EQ(outcome(), recorded[size_t(i)].second) << (i ? "lost" : "won");
            EXPECT_TRUE(ScenePilot::run()->replaying());
            EXPECT_EQ(ScenePilot::run()->ghost(), nullptr);
            // The replay changed nothing saved.
            EXPECT_EQ(ComInfo::LevelState, levels);
            EXPECT_EQ(ComInfo::GoodsState, goods);
        }
    }
    // A fresh game (another launch) plays both from their bytes alone.
    HeadlessRoot fresh;
    for (int i = 0; i < 2; ++i) {
        replay::Run back;
        ASSERT_EQ(replay::read(bytes[i], back), "");
        EXPECT_EQ(replayRun(fresh, back), "");
        EXPECT_EQ(outcome(), recorded[size_t(i)].second) << (i ? "lost" : "won");
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ReplayLevels, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
