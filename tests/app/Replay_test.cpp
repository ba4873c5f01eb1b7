// A recorded level run plays again from its inputs to exactly the same end: won and lost runs of
// every level, each with a skill and a pause of an odd length, recorded after earlier runs of the
// same process (their feathers still flying), replayed in the same process and in a fresh game.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <tuple>

#include "app/Replayer.hpp"
#include "app/ScenePilot.hpp"
#include "bird/Booms.hpp"
#include "run/LevelGame.hpp"
#include "run/RunRecorder.hpp"
#include "save/ComInfo.hpp"
#include "shell/Plumeroc.hpp"
#include "support/DriverScript.hpp"
#include "support/HeadlessRoot.hpp"

using nlohmann::json;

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

namespace {

// A small run as a recording holds it.
replay::Run sample() {
    replay::Run r;
    r.start.version = ComInfo::currentVersion;
    r.start.level = 1;
    r.start.levelHash = replay::levelHash(1);
    r.start.seed = 0x1234567890abcdefull;
    r.start.distancePhase = 7;
    r.start.coins = 12;
    r.start.items = {1, 0, 4};
    r.start.tickPhaseUs = 12345;
    r.start.framePhaseUs = 4321;
    r.start.frameOffsetNs = -333;
    r.start.bursts = {1500000, 6999999};
    r.inputs.push_back({1000, 0, {rt::StageInput::TouchBegin, 0, 375, 140}});
    r.inputs.push_back({900000, 30, {rt::StageInput::PointerUp, 0, 240.5, 160.25, true}});
    r.inputs.push_back({900000, 30, {rt::StageInput::Key, rt::keys::BACK}});
    r.end = {12000000, 400, false, 33, 0, 150, 296.4};
    return r;
}

TEST(ReplayFile, RoundTripsEveryField) {
    const auto r = sample();
    replay::Run back;
    ASSERT_EQ(replay::read(replay::write(r), back), "");
    EXPECT_EQ(back, r);
}

struct Damage {
    const char* name;
    std::function<void(std::string& bytes, replay::Run& run)> apply;
    const char* says;
};

class DamagedReplay : public ::testing::TestWithParam<Damage> {};

// Byte offsets of the sample's fields.
constexpr size_t kFormatAt = 8;
size_t inputsAt() {
    return 8 + 2 + 1 + ComInfo::currentVersion.size() + 1 + 8 + 8 + 1 + 4 + 12 + 8 + 8 + 4 + 2 + 16;
}

TEST_P(DamagedReplay, IsRefusedSayingWhatIsWrong) {
    auto run = sample();
    std::string bytes;
    GetParam().apply(bytes, run);
    if (bytes.empty()) bytes = replay::write(run);
    GetParam().apply(bytes, run);
    replay::Run out;
    out.start.seed = 99;
    const std::string why = replay::read(bytes, out);
    EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
    EXPECT_EQ(out.start.seed, 99u) << "nothing is filled in";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedReplay,
                         ::testing::Values(Damage{"Truncated",
                                                  [](std::string& b, replay::Run&) {
                                                      if (!b.empty()) b.resize(b.size() - 5);
                                                  },
                                                  "truncated"},
                                           Damage{"CutInTheHeader",
                                                  [](std::string& b, replay::Run&) {
                                                      if (!b.empty()) b.resize(20);
                                                  },
                                                  "truncated"},
                                           Damage{"TooLarge",
                                                  [](std::string& b, replay::Run&) {
                                                      if (!b.empty())
                                                          b.append(replay::kMaxReplayBytes, '\0');
                                                  },
                                                  "too large"},
                                           Damage{"Foreign",
                                                  [](std::string& b, replay::Run&) {
                                                      if (!b.empty()) b = "level 0\nscene 4\n";
                                                  },
                                                  "no magic"},
                                           Damage{"OtherFormat",
                                                  [](std::string& b, replay::Run&) {
                                                      if (!b.empty()) b[kFormatAt] = 2;
                                                  },
                                                  "another format version (2)"},
                                           Damage{"TicksOutOfOrder",
                                                  [](std::string& b, replay::Run& r) {
                                                      if (b.empty()) r.inputs[1].tick = 50;
                                                  },
                                                  "out of order"},
                                           Damage{"TimesOutOfOrder",
                                                  [](std::string& b, replay::Run& r) {
                                                      if (b.empty()) r.inputs[0].atUs = 950000;
                                                  },
                                                  "out of order"},
                                           Damage{"InputPastTheEnd",
                                                  [](std::string& b, replay::Run& r) {
                                                      if (b.empty())
                                                          r.inputs.push_back({13000000, 400, {}});
                                                  },
                                                  "past the run's end"},
                                           Damage{"UnknownInput",
                                                  [](std::string& b, replay::Run&) {
                                                      if (!b.empty())
                                                          b[inputsAt() + 4 + 8 + 4] = 42;
                                                  },
                                                  "unknown input kind"},
                                           Damage{"PlaceNotFinite",
                                                  [](std::string& b, replay::Run& r) {
                                                      if (b.empty())
                                                          r.inputs[0].in.x = std::nan("");
                                                  },
                                                  "not finite"},
                                           Damage{"NoSuchLevel",
                                                  [](std::string& b, replay::Run& r) {
                                                      if (b.empty()) r.start.level = 7;
                                                  },
                                                  "no such level"},
                                           Damage{"BytesAfterTheEnd",
                                                  [](std::string& b, replay::Run&) {
                                                      if (!b.empty()) b += "x";
                                                  },
                                                  "bytes after the end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, ARunLeftPausedAfterItsWinKeepsItsWin) {
    HeadlessRoot game;
    game.root().gameLevel = 0;
    game.scene(4);
    game.ticks(3);
    ASSERT_TRUE(ScenePilot::lose().lost);
    const replay::Run lost = *RunRecorder::lastRun();
    ComInfo::LevelState[0] = {0, 0, 0};
    game.scene(4);
    bool paused = false;
    auto r = ScenePilot::win({}, [&] { paused = game.tapControl("pause_btn"); });
    ASSERT_TRUE(paused);
    ASSERT_TRUE(r.won) << r.failure;
    ASSERT_EQ(ScenePilot::run()->pausedState(), LevelGame::WON);
    EXPECT_EQ(replayRun(game, lost), "");
    EXPECT_EQ(ComInfo::LevelState[0][ComInfo::STATE], 1) << "the paused win was recorded";
    EXPECT_EQ(ComInfo::LevelState[1][ComInfo::STATE], 0) << "and opened the next level";
}

// The keys' and pads' one flying hold is recorded as the stage's buttons heard it: a run flown
// by Space and a pad's A, paused by Escape, replays in another launch like a finger-flown one.
TEST(ReplayDriver, AKeyFlownRunReplaysTheSame) {
    TempDir dir;
    const std::string file = (dir.path() / "keys.rpl").string();
    std::string script = "level 2\nscene 4\nticks 4\ntap 375 140\nticks 40\n";
    for (int k = 0; k < 6; ++k)
        script += k % 2 ? "pad a down\nticks 5\npad a up\nticks 6\n"
                        : "key space down\nticks 4\nkey space up\nticks 7\n";
    script +=
        "key escape down\nkey escape up\nticks 40\nkey space down\nticks 3\n"
        "key space up\nticks 400\nstate\nrecord " +
        file + "\n";
    auto rec = driveScript(script);
    ASSERT_EQ(rec.code, 0) << rec.err;
    const auto& end = rec.states.at(0)["run"];
    ASSERT_TRUE(end.contains("endBoard"));
    replay::Run run;
    ASSERT_EQ(replay::readFile(file, run), "");
    EXPECT_TRUE(std::any_of(run.inputs.begin(), run.inputs.end(), [](const replay::Input& i) {
        return i.in.kind == rt::StageInput::ButtonKey;
    }));
    auto again = driveScript("ticks 5\nreplay " + file + "\nticks 400\nstate\n");
    ASSERT_EQ(again.code, 0) << again.err;
    for (const char* k : {"LevelScore", "LevelStar", "cameraX", "hero", "pauseBoard"})
        EXPECT_EQ(again.states.at(0)["run"][k], end[k]) << k;
}

TEST(ReplayFile, AnotherVersionOrLevelTextIsRefused) {
    auto r = sample();
    EXPECT_EQ(replay::playable(r), "");
    r.start.version = "0.9";
    EXPECT_NE(replay::playable(r).find("recorded by version 0.9"), std::string::npos);
    r = sample();
    r.start.levelHash ^= 1;
    EXPECT_NE(replay::playable(r).find("another text of level 2"), std::string::npos);
}

TEST(ReplayDriver, RecordsTheLastRunAndReplaysItInAnotherLaunch) {
    TempDir dir;
    const std::string file = (dir.path() / "lost.rpl").string();
    // No finished run yet: one line, the failure exit.
    auto none = driveScript("record " + file + "\n");
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("line 1: record: no finished level run to record"), std::string::npos)
        << none.err;
    auto rec = driveScript(
        "level 1\nscene 4\nticks 4\ntap 375 140\nticks 20\ntouch-begin 240 160\n"
        "ticks 9\ntouch-end 240 160\nticks 400\nstate\nrecord " +
        file + "\n");
    ASSERT_EQ(rec.code, 0) << rec.err;
    const auto& end = rec.states.at(0)["run"];
    auto again = driveScript("ticks 77\nreplay " + file + "\nstate\nticks 200\nstate\n");
    ASSERT_EQ(again.code, 0) << again.err;
    ASSERT_EQ(again.states.size(), 2u);
    EXPECT_EQ(again.states[0]["scene"], 4);
    EXPECT_TRUE(again.states[0]["run"].contains("endBoard")) << "the state after it is the end";
    for (const char* k : {"LevelScore", "LevelStar", "cameraX", "hero"})
        EXPECT_EQ(again.states[1]["run"][k], end[k]) << k;
    EXPECT_EQ(again.states[1]["run"]["endBoard"]["Score"], end["endBoard"]["Score"]);
    // The replay kept nothing: no record, no coins.
    EXPECT_EQ(again.states[1]["save"]["levelState"], json::parse("[[0,0,0],[-1,0,0],[-1,0,0]]"));

    // A damaged file: one line naming it and what is wrong, the failure exit, nothing on stdout.
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << "PLRPLAY1"; }
    auto bad = driveScript("replay " + file + "\nstate\n");
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.states.empty());
    EXPECT_NE(bad.err.find("replay: " + file + ": truncated"), std::string::npos) << bad.err;
    auto missing = driveScript("replay " + (dir.path() / "none.rpl").string() + "\n");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot read it"), std::string::npos) << missing.err;
    for (const auto& [path, says] :
         {std::pair<std::string, std::string>{"/dev/zero", "not a regular file"},
          {dir.path().string(), "a directory"}}) {
        auto odd = driveScript("replay " + path + "\n");
        EXPECT_EQ(odd.code, 1);
        EXPECT_NE(odd.err.find(path + ": " + says), std::string::npos) << odd.err;
    }
    // ghost on|off, and a bad switch is malformed.
    auto sw = driveScript("ghost off\nstate\nghost on\nstate\nghost maybe\n");
    EXPECT_EQ(sw.code, 2);
    ASSERT_EQ(sw.states.size(), 2u);
    EXPECT_FALSE(sw.states[0]["save"]["ghosts"].get<bool>());
    EXPECT_TRUE(sw.states[1]["save"]["ghosts"].get<bool>());
}

}  // namespace

#ifdef PLUMEROC_EXE
namespace {

// The window given a replay it cannot play says so in one line and starts the game as usual.
TEST(ReplayWindow, AFileItCannotPlayIsOneLineAndTheGameStarts) {
    TempDir dir("plumeroc-replay-window");
    const auto bad = dir.path() / "bad.rpl";
    std::ofstream(bad, std::ios::binary) << "PLRPLAY1\x01";
    const auto errPath = dir.path() / "stderr.txt";
    const std::string cmd =
        std::string(
            "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
            "PLUMEROC_EXIT_AFTER_FRAMES=3 PLUMEROC_ASSETS='") +
        PLUMEROC_TEST_ASSETS + "' '" + PLUMEROC_EXE + "' --data-dir '" +
        (dir.path() / "data").string() + "' --documents-dir '" + (dir.path() / "docs").string() +
        "' --replay '" + bad.string() + "' 2>'" + errPath.string() + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream e(errPath);
    const std::string err(std::istreambuf_iterator<char>(e), {});
    EXPECT_NE(err.find("plumeroc: replay " + bad.string() + ": truncated\n"), std::string::npos)
        << err;
}

}  // namespace
#endif

namespace {

// A file's inputs reach only the replayed run: once it has left its scene, the rest (here a walk
// to the other games screen and a tap on a link) goes nowhere.
TEST(Replay, InputsAfterTheRunHasLeftItsSceneGoNowhere) {
    HeadlessRoot game;
    game.root().gameLevel = 0;
    game.scene(4);
    game.ticks(3);
    ASSERT_TRUE(ScenePilot::lose().lost);
    replay::Run run = *RunRecorder::lastRun();
    // Back on the board's menu button's place, then the title's other games and a tile.
    const int64_t at = run.end.atUs;
    run.end.atUs += 3000000;
    for (auto [x, y, dt] : {std::tuple{240.0, 160.0, 0},
                            {30.0, 290.0, 500000},
                            {390.0, 250.0, 900000},
                            {120.0, 100.0, 1500000}}) {
        run.inputs.push_back({at + dt, run.end.tick, {rt::StageInput::TouchBegin, 0, x, y}});
        run.inputs.push_back({at + dt, run.end.tick, {rt::StageInput::PointerDown, 0, x, y}});
        run.inputs.push_back({at + dt, run.end.tick, {rt::StageInput::TouchEnd, 0, x, y}});
        run.inputs.push_back({at + dt, run.end.tick, {rt::StageInput::PointerUp, 0, x, y}});
    }
    run.inputs.push_back({at + 2000000, run.end.tick, {rt::StageInput::Key, rt::keys::BACK}});
    Replayer player(run);
    player.playToEnd();
    EXPECT_EQ(game.sceneNumber(), 4);
    EXPECT_TRUE(game.runtime().openedURLs().empty());
    EXPECT_FALSE(game.runtime().exited());
}

}  // namespace
