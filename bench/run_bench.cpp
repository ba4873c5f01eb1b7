// The level run scene's budgets: a running tick of the real scene (its boards and skill bar
// built, 60 live bursts in the world) under 0.2 ms, and a whole won level played headless
// through the scene, from the skip to the result board's controls, under a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchRuntime.hpp"
#include "app/GameHost.hpp"
#include "app/ScenePilot.hpp"
#include "bird/Booms.hpp"
#include "run/LevelGame.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"

namespace {

using Game = BenchGame;

Game& game() {
    static Game g("plumeroc-run-bench");
    return g;
}

rt::EventLoop& loop() { return game().runtime->loop(); }

// A run starts with no bursts of an earlier one alive, on a 150-ms boundary of the clock, where
// the 30-ms ticks and the 60-Hz pulses stand the same way every time: one flight's inputs then
// fly every run alike.
void settle() {
    game().host->root().gameSceneControl->setGameScene(SceneId::LevelSelect);
    while (Booms::liveCount() > 0) loop().advance(500);
    double r = std::fmod(loop().now(), 150.0);
    loop().advance(r > 0 ? 150.0 - r : 0.0);
}

LevelGame& startRun(int level) {
    Plumeroc& root = game().host->root();
    root.gameLevel = level;
    root.gameSceneControl->setGameScene(SceneId::LevelRun);
    return *ScenePilot::run();
}

LevelGame& freshRun(int level) {
    settle();
    return startRun(level);
}

// The won inputs of each level, flown once by the planner through the scene.
const std::vector<uint8_t>& inputsOf(int level) {
    static std::vector<uint8_t> inputs[3];
    if (inputs[level].empty()) {
        freshRun(level);
        inputs[level] = ScenePilot::win().inputs;
    }
    return inputs[level];
}

void topUp(LevelGame& run, int live) {
    while (Booms::liveCount() < live)
        Booms::creatBoom(Plumeroc::_root->m_world, run.boomsLayer, Booms::getFeature(),
                         {.at = b2Vec2(8, 3),
                          .lowerAngle = 0,
                          .upperAngle = 6.283,
                          .force = 5 * rt::Runtime::get().random()});
}

// One running tick of the scene on level 1: the finger's input, 30 ms of the clock with its
// frame pulses, the scene's tick and the physics step with 60 live bursts.
void BM_RunSceneTick(benchmark::State& state) {
    const auto& inputs = inputsOf(0);
    LevelGame* run = nullptr;
    size_t k = 0;
    auto restart = [&] {
        run = &freshRun(0);
        ScenePilot::startPlay();
        k = 0;
    };
    restart();
    for (auto _ : state) {
        if (k >= inputs.size() || run->gameState != LevelGame::RUNNING) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        if (Booms::liveCount() < 60) {
            state.PauseTiming();
            topUp(*run, 60);
            state.ResumeTiming();
        }
        ScenePilot::step(inputs[k++] != 0);
    }
    state.counters["tiles"] = double(run->ground->roads().size());
    state.counters["bursts"] = double(Booms::liveCount());
}
BENCHMARK(BM_RunSceneTick)->Unit(benchmark::kMicrosecond);

// A whole won level through the scene: the skip, the flight, the fly-off, the result board.
void BM_WholeLevelScene(benchmark::State& state) {
    const int level = int(state.range(0));
    const auto& inputs = inputsOf(level);
    int ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        state.ResumeTiming();
        startRun(level);
        auto result = ScenePilot::replay(inputs);
        ticks = result.ticks;
        if (!result.won || !result.board) state.SkipWithError("the replayed flight did not win");
    }
    state.counters["ticks"] = ticks;
}
BENCHMARK(BM_WholeLevelScene)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
