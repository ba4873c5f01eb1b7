// The ghost's budgets: recording a running tick (the tick count and the bird's path frame) at
// most 1 us, and a level-run frame drawn with the ghost at most 5 % more processor time than
// the same frame without it. Frames are drawn as the window draws them (the SDL renderer the
// window uses, here SDL's software renderer on an off-screen 960 x 640 surface).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BenchRuntime.hpp"
#include "app/ScenePilot.hpp"
#include "run/LevelGame.hpp"
#include "run/RunRecorder.hpp"
#include "runtime/sdl/GpuRenderer.hpp"
#include "save/ComInfo.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"

namespace {

BenchGame& game() {
    static BenchGame g("plumeroc-ghost-bench");
    return g;
}

void BM_RecordRunningTick(benchmark::State& state) {
    game();
    RunRecorder recorder;
    replay::Start start;
    recorder.begin(start);
    double y = 150;
    size_t n = 0;
    for (auto _ : state) {
        recorder.tick();
        recorder.frame(1000.0 + 5.0 * double(n), y, 12.5, 1, int(n % 9));
        y = y > 280 ? 20 : y + 0.7;
        // A whole level is some 4,000 ticks: start afresh well before the path's cap.
        if (++n == 8000) {
            state.PauseTiming();
            recorder.begin(start);
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RecordRunningTick);

// A level run in play with its ghost beside the bird, the ghost shown (arg 1) or hidden (arg 0),
// the same frame drawn again and again: the difference is the ghost's drawing alone.
LevelGame* runWithGhost() {
    static LevelGame* run = [] {
        Plumeroc& root = game().host->root();
        // First a lost run of level 1, so the level has a ghost; then a run that flies it.
        root.gameLevel = 0;
        root.gameSceneControl->setGameScene(SceneId::LevelRun);
        ScenePilot::lose();
        root.gameSceneControl->setGameScene(SceneId::LevelRun);
        ScenePilot::startPlay();
        for (int k = 0; k < 30; ++k) ScenePilot::step(k % 5 < 2);
        return ScenePilot::run();
    }();
    return run;
}

void BM_RunFrame(benchmark::State& state) {
    LevelGame* run = runWithGhost();
    if (!run || !run->ghost() || !run->ghost()->flying()) {
        state.SkipWithError("no ghost in flight");
        return;
    }
    run->ghost()->setVisible(state.range(0) == 1);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        rt::sdl::GpuRenderer draw(renderer);
        auto& stage = *game().runtime->stage();
        for (auto _ : state) {
            draw.drawStage(stage);
            SDL_RenderFlush(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    state.SetLabel(state.range(0) ? "with the ghost" : "without a ghost");
}
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
