// Plays level 1 into a crash with the game's sound on the real audio device, so the mix can be
// measured: crash_mix.sh runs it on SDL's disk driver, which writes what it plays to a file.
// The game runs on a virtual clock kept in step with the wall clock, so every sound starts at
// the moment it would in play. Prints the crash's time (ms since the game began) on stdout.
//
//   render_crash ASSETS_DIR [SECONDS_AFTER_CRASH]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/GameHost.hpp"
#include "app/HeadlessDriver.hpp"
#include "app/ScenePilot.hpp"
#include "run/LevelGame.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"

namespace {

constexpr double kStepMs = 5;

// A fresh folder for the store and documents, removed at the end.
struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plumeroc-mix-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_crash ASSETS_DIR [SECONDS_AFTER_CRASH]\n");
        return 2;
    }
    const double afterMs = argc > 2 ? std::atof(argv[2]) * 1000 : 5000;
    Scratch scratch;
    HeadlessOptions opt;
    opt.assetsDir = argv[1];
    opt.dataDir = scratch.path / "data";
    opt.documentsDir = scratch.path / "docs";
    rt::RuntimeConfig cfg = headlessConfig(opt);
    cfg.recordingSound = false;  // the device, as the window plays it
    rt::Runtime runtime(cfg);
    if (runtime.sound().silent()) {
        std::fprintf(stderr, "render_crash: no audio device opened\n");
        return 1;
    }
    rt::EventLoop& loop = runtime.loop();
    const auto start = std::chrono::steady_clock::now();
    const double clockAtStart = loop.now();
    // Moves the game's clock on in small steps, each no sooner than the wall clock reaches it.
    auto pace = [&](double ms) {
        for (double done = 0; done < ms; done += kStepMs) {
            loop.advance(kStepMs);
            auto due =
                start + std::chrono::microseconds(int64_t((loop.now() - clockAtStart) * 1000));
            std::this_thread::sleep_until(due);
        }
    };

    int rc = 0;
    {
        GameHost game;
        pace(500);
        Plumeroc::_root->gameSceneControl->setGameScene(SceneId::LevelRun);
        pace(1000);
        LevelGame* run = ScenePilot::run();
        if (!run || !ScenePilot::startPlay()) {
            std::fprintf(stderr, "render_crash: the level run did not start\n");
            return 1;
        }
        // The finger stays off: the bird sinks into the floor and bursts.
        for (int k = 0; k < 1000 && run->gameState == LevelGame::RUNNING; ++k) pace(30);
        if (run->gameState == LevelGame::RUNNING) {
            std::fprintf(stderr, "render_crash: the bird did not crash\n");
            rc = 1;
        } else {
            std::printf("crash at %.0f ms\n", loop.now() - clockAtStart);
            pace(afterMs);
        }
    }
    return rc;
}
