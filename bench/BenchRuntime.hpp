#pragma once
// The runtime every benchmark runs the game on: virtual time, the build's assets, recording
// sound, and a scratch data and documents folder under dir.

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.hpp"
#include "runtime/Runtime.hpp"

inline rt::RuntimeConfig benchRuntimeConfig(const std::filesystem::path& dir) {
    rt::RuntimeConfig cfg;
    cfg.clock = rt::EventLoop::ClockKind::Virtual;
    cfg.assetsDir = PLUMEROC_BENCH_ASSETS;
    cfg.dataDir = dir / "data";
    cfg.documentsDir = dir / "docs";
    cfg.recordingSound = true;
    return cfg;
}

// The game on the headless backends over that runtime, in a scratch folder it removes when it
// goes.
struct BenchGame {
    explicit BenchGame(const std::string& folder)
        : dir(std::filesystem::temp_directory_path() / folder) {
        std::filesystem::create_directories(dir);
        runtime = std::make_unique<rt::Runtime>(benchRuntimeConfig(dir));
        host = std::make_unique<GameHost>();
    }
    ~BenchGame() {
        host.reset();
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<rt::Runtime> runtime;
    std::unique_ptr<GameHost> host;
};
