#pragma once
// The runtime every benchmark runs the game on: the headless driver's (virtual time, recording
// sound), over the build's assets and a scratch data and documents folder under dir.

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.hpp"
#include "app/HeadlessDriver.hpp"
#include "runtime/Runtime.hpp"

inline rt::RuntimeConfig benchRuntimeConfig(const std::filesystem::path& dir) {
    HeadlessOptions opt;
    opt.assetsDir = PLUMEROC_BENCH_ASSETS;
    opt.dataDir = dir / "data";
    opt.documentsDir = dir / "docs";
    return headlessConfig(opt);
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
