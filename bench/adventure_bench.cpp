// The endless adventure run at scale: the real game on the headless backends, scene 6, the
// screen held so the bird flies along the top of the stage for 30,000 ticks (15 minutes of
// play). It must run at 10,000 ticks a second or more, with live tiles, tufts, road-layer
// children and resident memory the same at tick 3,000 and at tick 30,000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "BenchRuntime.hpp"
#include "adventure/AdvantureGame.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Stage.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"

namespace {

constexpr int kTicks = 30000;
constexpr int kEarly = 3000;
constexpr double kTickMs = 30;

double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Snapshot {
    double tiles = 0, tufts = 0, children = 0, mb = 0;
};

Snapshot snapshot(const AdvantureGame& run) {
    return {double(run.ground->roads().size()), double(run.ground->grassArray().size()),
            double(run.roadLayer->numChildren()), residentMB()};
}

void BM_AdventureHeldAtTop(benchmark::State& state) {
    Snapshot early, late;
    double ticksPerSecond = 0, topY = 0, camera = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh game each round, so each flight starts from an empty world.
        auto game = std::make_unique<BenchGame>("plumeroc-bench-adventure");
        auto& loop = game->runtime->loop();
        GameSceneControl::_root->setGameScene(SceneId::AdventureRun);
        auto& run = dynamic_cast<AdvantureGame&>(*GameSceneControl::_root->currentGameScene());
        game->runtime->stage()->pointerDown(240, 160);  // held from the first tick to the last
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (int t = 1; t <= kTicks; ++t) {
            loop.advance(kTickMs);
            if (t == kEarly) early = snapshot(run);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        late = snapshot(run);
        ticksPerSecond = kTicks / seconds;
        topY = run.hero->y();
        camera = run.ground->cameraX;
        if (run.gameState != AdvantureGame::RUNNING) state.SkipWithError("the run was lost");
        if (camera < 3.0 * kTicks - 3) state.SkipWithError("the run did not scroll every tick");
        game.reset();
        state.ResumeTiming();
    }
    state.counters["ticks_per_s"] = ticksPerSecond;
    state.counters["bird_y"] = topY;
    state.counters["camera_x"] = camera;
    state.counters["tiles_3k"] = early.tiles;
    state.counters["tiles_30k"] = late.tiles;
    state.counters["tufts_3k"] = early.tufts;
    state.counters["tufts_30k"] = late.tufts;
    state.counters["road_children_3k"] = early.children;
    state.counters["road_children_30k"] = late.children;
    state.counters["rss_MB_3k"] = early.mb;
    state.counters["rss_MB_30k"] = late.mb;
}
BENCHMARK(BM_AdventureHeldAtTop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
