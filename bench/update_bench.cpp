// Memory of the update package download: a 150 MB package over loopback https must raise the
// process's peak resident memory by at most 20 MB over the idle game's (the bytes go to the file
// as they arrive). Reports idle_MB, peak_MB and over_idle_MB; over_idle_MB is the budget's figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameHost.hpp"
#include "runtime/Runtime.hpp"
#include "update/UpdateServer.hpp"
#include "update/VersionUpdate.hpp"
#include "update/VersionUpdateEvents.hpp"

namespace {

// Resident and peak resident memory of this process, in MB (/proc/self/status).
double statusMB(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024;
    return 0;
}

void BM_PackageDownloadMemory(benchmark::State& state) {
    const size_t kPackage = 150u * 1024 * 1024;
    auto dir = std::filesystem::temp_directory_path() / "plumeroc-bench-update";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // Written in pieces, so making it does not raise this process's peak.
        std::ofstream out(dir / "package.apk", std::ios::binary);
        std::vector<char> piece(1 << 20);
        for (size_t i = 0; i < piece.size(); ++i) piece[i] = char(i * 131 + 7);
        for (size_t done = 0; done < kPackage; done += piece.size())
            out.write(piece.data(), piece.size());
    }
    UpdateServer https(true);
    const TestCerts* certs = TestCerts::get();
    if (!https.ok() || !certs) {
        state.SkipWithError("no loopback https server (python3 and openssl needed)");
        return;
    }
    https.route("/p.apk", {{"body_file", (dir / "package.apk").string()}, {"chunk", 256 * 1024}});
    https.file("/update-descriptor.xml", UpdateServer::descriptor("1.0.2", https.url("/p.apk")));

    for (auto _ : state) {
        rt::RuntimeConfig cfg;
        cfg.clock = rt::EventLoop::ClockKind::Virtual;
        cfg.assetsDir = PLUMEROC_BENCH_ASSETS;
        cfg.dataDir = dir / "data";
        cfg.documentsDir = dir / "docs";
        cfg.recordingSound = true;
        auto runtime = std::make_unique<rt::Runtime>(cfg);
        runtime->http().setDefaultCaFile(certs->caFile.string());
        VersionUpdate::xmlUrlOverride = https.url("/update-descriptor.xml");
        auto host = std::make_unique<GameHost>();
        runtime->loop().advance(1000);  // the game up and idle, its own check answered or not

        VersionUpdate v;
        std::string outcome;
        for (auto* t : {&VersionUpdateEvents::VersionRefreshed,
                        &VersionUpdateEvents::StreamUrl_Ready, &VersionUpdateEvents::VersionError})
            v.on<VersionUpdateEvents>(*t, std::function<void(VersionUpdateEvents&)>(
                                              [&](VersionUpdateEvents& e) { outcome = e.type(); }));
        auto waitFor = [&] {
            outcome.clear();
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (outcome.empty() && std::chrono::steady_clock::now() < until) {
                runtime->loop().poll();
                runtime->loop().advance(0);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        };
        v.checkVersion();
        waitFor();
        // Start the peak afresh: from here on VmHWM is the download's high-water mark.
        std::ofstream("/proc/self/clear_refs") << "5";
        double idle = statusMB("VmRSS:");
        v.loadApk();
        waitFor();
        double peak = statusMB("VmHWM:");
        if (outcome != VersionUpdateEvents::StreamUrl_Ready ||
            std::filesystem::file_size(dir / "docs/TidewellClient/TidewellMobile.apk") != kPackage)
            state.SkipWithError(("download did not complete: " + outcome).c_str());
        state.counters["idle_MB"] = idle;
        state.counters["peak_MB"] = peak;
        state.counters["over_idle_MB"] = peak - idle;
        host.reset();
        runtime.reset();
        VersionUpdate::xmlUrlOverride.clear();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PackageDownloadMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
