// The level world's budgets: a running tick (scroller, contacts, bird, physics with 60 live
// bursts) well under 0.2 ms, flat from the first column to the last, and a whole level flown
// headless in well under a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "BenchRuntime.hpp"
#include "app/GameHost.hpp"
#include "bird/Booms.hpp"
#include "runtime/Runtime.hpp"
#include "shell/Plumeroc.hpp"
#include "world/FlightPlanner.hpp"
#include "world/FlightRig.hpp"
#include "world/Ground.hpp"
#include "world/Levels.hpp"
#include "world/Map_Math.hpp"

namespace {

using Game = BenchGame;

Game& game() {
    static Game g("plumeroc-bench");
    return g;
}

// Starts a flight on a 50-ms boundary of the loop's clock, where the 30-ms ticks and the frame
// pulses line up the same way every time, so that one plan fits every flight.
void alignClock() {
    auto& loop = game().runtime->loop();
    double r = std::fmod(loop.now(), 50.0);
    loop.advance(r > 0 ? 50.0 - r : 0.0);
}

LevelGrid level(int n) {
    const std::string* text[] = {&Levels::Level1, &Levels::Level2, &Levels::Level3};
    return Map_Math::parse(*text[n]);
}

// The planned inputs of a level, made once.
const FlightPlanner::Plan& planOf(int n) {
    static FlightPlanner::Plan plans[3];
    static bool made[3] = {};
    if (!made[n]) {
        auto& loop = game().runtime->loop();
        alignClock();
        FlightRig rig(level(n));
        FlightPlanner planner(rig.ground->grid(), loop.now(), loop.framePeriod());
        plans[n] = planner.plan(planner.initial(), 0);
        made[n] = true;
    }
    return plans[n];
}

void topUp(FlightRig& rig, int live) {
    while (Booms::liveCount() < live)
        Booms::creatBoom(Plumeroc::_root->m_world, rig.booms, Booms::getFeature(),
                         {.at = b2Vec2(8, 3),
                          .lowerAngle = 0,
                          .upperAngle = 6.283,
                          .force = 5 * rt::Runtime::get().random()});
}

// One running tick of level 1 from a given column on, with 60 live bursts in the world.
void BM_RunningTick(benchmark::State& state) {
    game();
    const int fromColumn = int(state.range(0));
    const auto& plan = planOf(0);
    const int span = 300;
    std::unique_ptr<FlightRig> rig;
    int k = 0;
    auto restart = [&] {
        rig.reset();
        alignClock();
        rig = std::make_unique<FlightRig>(level(0));
        k = 0;
        while (rig->ground->cameraX < 20.0 * fromColumn && !rig->won) {
            ++k;
            rig->tick(size_t(k) < plan.held.size() && plan.held[size_t(k)]);
        }
    };
    restart();
    int done = 0;
    for (auto _ : state) {
        if (done == span || rig->won || rig->lost) {
            state.PauseTiming();
            restart();
            done = 0;
            state.ResumeTiming();
        }
        if (Booms::liveCount() < 60) {
            state.PauseTiming();
            topUp(*rig, 60);
            state.ResumeTiming();
        }
        ++k;
        rig->tick(size_t(k) < plan.held.size() && plan.held[size_t(k)]);
        ++done;
    }
    state.counters["tiles"] = double(rig->ground->roads().size());
    state.counters["tufts"] = double(rig->ground->grassArray().size());
    state.counters["bursts"] = double(Booms::liveCount());
}
BENCHMARK(BM_RunningTick)->Arg(0)->Arg(200)->Arg(420)->Unit(benchmark::kMicrosecond);

// A whole level flown headless on the real bird and scroller with its planned inputs.
void BM_WholeLevel(benchmark::State& state) {
    game();
    const int n = int(state.range(0));
    const auto& plan = planOf(n);
    int ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        alignClock();
        LevelGrid grid = level(n);
        state.ResumeTiming();
        FlightRig rig(grid);
        int k = 0;
        while (!rig.won && !rig.lost && k < 20000) {
            ++k;
            rig.tick(size_t(k) < plan.held.size() && plan.held[size_t(k)]);
        }
        ticks = k;
        if (!rig.won) state.SkipWithError("the planned flight did not win");
    }
    state.counters["ticks"] = ticks;
}
BENCHMARK(BM_WholeLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Planning a whole level (the model search alone).
void BM_PlanLevel(benchmark::State& state) {
    game();
    const int n = int(state.range(0));
    LevelGrid grid = level(n);
    auto& loop = game().runtime->loop();
    for (auto _ : state) {
        FlightPlanner planner(grid, loop.now(), loop.framePeriod());
        auto p = planner.plan(planner.initial(), 0);
        benchmark::DoNotOptimize(p.held.data());
    }
}
BENCHMARK(BM_PlanLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
