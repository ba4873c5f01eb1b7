// Start-up budgets: from nothing to the first drawn frame of the stage under 300 ms, and the
// process's peak memory under 120 MB. The first frame is drawn by the software renderer, as
// the headless driver draws it; the window's GPU path uploads the same pictures once.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "BenchRuntime.hpp"
#include "app/GameHost.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Runtime.hpp"

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "plumeroc-bench-startup";
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        const rt::RuntimeConfig cfg = benchRuntimeConfig(dir);
        // Each round starts as a fresh process would: the last round's root ended what it made.
        auto runtime = std::make_unique<rt::Runtime>(cfg);
        auto host = std::make_unique<GameHost>();
        runtime->loop().advance(1000.0 / 60.0);  // the first frame pulse
        auto frame = rt::renderStage(*runtime->stage());
        benchmark::DoNotOptimize(frame->data());
        state.PauseTiming();
        host.reset();
        runtime.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_MB"] = double(ru.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
