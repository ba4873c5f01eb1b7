// The game measuring itself in a real window (bench/window_cpu.py runs it beside the bare
// window): after a warm-up it counts the process's processor time, the presents and their
// intervals over a few seconds of one screen, then prints one line and exits.
//
//   bench_window title|levels|run|board [--seconds S] [--warmup S]
//
// title: the title, its bird flying. levels: the level select at rest. run: a level run flown by
// a simple pilot (keeps the bird near mid-height, starts again after a loss), then a pause and
// the presents of its fade. board: a run lost at once, the presents of the result board's
// count-up. Changes are the frame pulses and ticks after which anything drawn changed.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CpuTime.hpp"
#include "app/GameHost.hpp"
#include "run/EndBoard.hpp"
#include "run/LevelGame.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Stage.hpp"
#include "runtime/sdl/SdlApp.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "shell/SceneId.hpp"

namespace {

double cpuMs() { return processCpuMs(); }

rt::Stage& stage() { return *rt::Runtime::get().stage(); }
rt::EventLoop& loop() { return rt::Runtime::get().loop(); }

LevelGame* run() {
    auto* c = GameSceneControl::_root;
    if (!c || c->currentSceneNumber() != 4) return nullptr;
    return dynamic_cast<LevelGame*>(c->currentGameScene());
}

void tapCentre(const rt::DisplayObject& o) {
    rt::Rect b = o.getBounds(nullptr);
    double x = b.x + b.width / 2, y = b.y + b.height / 2;
    stage().touchBegin(0, x, y);
    stage().pointerDown(x, y);
    stage().touchEnd(0, x, y);
    stage().pointerUp(x, y);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

struct Measure {
    std::string mode;
    double warmup = 1.5, seconds = 4;
    // While measuring.
    bool on = false;
    double t0 = 0, cpu0 = 0;
    uint64_t frames0 = 0, lastFrames = 0;
    std::vector<double> presentTimes;
    int ticks = 0, unseen = 0;
    int lastScore = -1;
    bool scoreShown = true;
    // The phase after the run (the pause fade, the board's count-up).
    bool phase = false;
    uint64_t phaseFrames0 = 0;
    int phaseChanges = 0;
    uint64_t lastChangeCount = 0;
    bool held = false;
};

void pilot(Measure& m) {
    LevelGame* r = run();
    if (!r || m.phase) return;
    if (r->skip_btn) {
        tapCentre(*r->skip_btn);
        return;
    }
    if (r->endBoard && r->endBoard->controlsShown()) {  // lost: fly again
        GameSceneControl::_root->setGameScene(SceneId::LevelRun);
        m.held = false;
        return;
    }
    if (r->gameState != LevelGame::RUNNING || !r->hero) return;
    bool hold = r->hero->y() > 150;
    if (hold != m.held) {
        m.held = hold;
        if (hold)
            stage().touchBegin(0, 240, 160);
        else
            stage().touchEnd(0, 240, 160);
    }
}

void finish(Measure& m) {
    double wall = loop().now() - m.t0, cpu = cpuMs() - m.cpu0;
    uint64_t presents = rt::sdl::renderStats().frames - m.frames0;
    std::vector<double> gaps;
    for (size_t i = 1; i < m.presentTimes.size(); ++i)
        gaps.push_back(m.presentTimes[i] - m.presentTimes[i - 1]);
    int phasePresents = m.phase ? int(rt::sdl::renderStats().frames - m.phaseFrames0) : -1;
    std::printf(
        "bench: mode %s wall_ms %.1f cpu_ms %.1f presents %llu ticks %d unseen %d p50 %.1f p99 "
        "%.1f max %.1f phase_presents %d phase_changes %d\n",
        m.mode.c_str(), wall, cpu, (unsigned long long)presents, m.ticks, m.unseen,
        percentile(gaps, 50), percentile(gaps, 99), percentile(gaps, 100), phasePresents,
        m.phaseChanges);
    std::fflush(stdout);
    rt::Runtime::get().exit();
}

}  // namespace

int main(int argc, char** argv) {
    auto m = std::make_shared<Measure>();
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: bench_window title|levels|run|board [--seconds S] [--warmup S]\n");
        return 2;
    }
    m->mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds")) m->seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--warmup")) m->warmup = std::atof(argv[i + 1]);
    }
    auto dir = std::filesystem::temp_directory_path() /
               ("plumeroc-bench-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    rt::RuntimeConfig cfg;
    cfg.assetsDir = PLUMEROC_BENCH_ASSETS;
    cfg.dataDir = dir / "data";
    cfg.documentsDir = dir / "docs";
    cfg.offline = true;
    cfg.seed = 1;
    std::unique_ptr<GameHost> game;
    std::unique_ptr<rt::Timer> pilotTimer;
    rt::sdl::WindowOptions opt;
    int code = rt::sdl::runWindow(
        cfg, opt,
        [&] {
            game = std::make_unique<GameHost>();
            Measure& mm = *m;
            auto* control = GameSceneControl::_root;
            if (mm.mode == "title") control->setGameScene(SceneId::Title);
            if (mm.mode == "levels") control->setGameScene(SceneId::LevelSelect);
            if (mm.mode == "run" || mm.mode == "board") {
                game->root().gameLevel = 0;
                control->setGameScene(SceneId::LevelRun);
                pilotTimer = std::make_unique<rt::Timer>(loop(), 30.0, [m] { pilot(*m); });
                pilotTimer->start();
            }
            loop().addPoller([m](double now) {
                Measure& k = *m;
                uint64_t f = rt::sdl::renderStats().frames;
                bool presented = f != k.lastFrames;
                k.lastFrames = f;
                // Turns of the loop after which something drawn had changed.
                uint64_t c = rt::displayChanges();
                if (k.phase && c != k.lastChangeCount) ++k.phaseChanges;
                k.lastChangeCount = c;
                if (!k.on || k.phase) return;
                if (presented) k.presentTimes.push_back(now);
                if (LevelGame* r = run(); r && r->gameState == LevelGame::RUNNING) {
                    int s = r->distanceScore();
                    if (s != k.lastScore) {
                        if (!k.scoreShown) ++k.unseen;
                        ++k.ticks;
                        k.lastScore = s;
                        k.scoreShown = presented;
                    } else if (presented) {
                        k.scoreShown = true;
                    }
                }
            });
            loop().callLater(mm.warmup * 1000, [m] {
                Measure& k = *m;
                if (k.mode == "board") {
                    if (LevelGame* r = run(); r && r->hero && r->ground) {
                        r->hero->setVisible(false);
                        rt::Event e(Ground::GAME_OVER);
                        r->ground->dispatch(e);
                    }
                }
                k.on = true;
                k.t0 = loop().now();
                k.cpu0 = cpuMs();
                k.frames0 = k.lastFrames = rt::sdl::renderStats().frames;
                // The score on show now was presented before the measure began.
                if (LevelGame* r = run()) k.lastScore = r->distanceScore();
                if (k.mode == "board") {  // the board's whole showing is the phase
                    k.phase = true;
                    k.phaseFrames0 = k.frames0;
                    k.lastChangeCount = rt::displayChanges();
                }
            });
            double end = (mm.warmup + mm.seconds) * 1000;
            if (mm.mode == "run") {
                loop().callLater(end, [m] {
                    Measure& k = *m;
                    // The run's figures stop here; the phase counts its own presents.
                    double wall = loop().now() - k.t0, cpu = cpuMs() - k.cpu0;
                    uint64_t presents = rt::sdl::renderStats().frames - k.frames0;
                    k.phase = true;
                    k.phaseFrames0 = rt::sdl::renderStats().frames;
                    k.lastChangeCount = rt::displayChanges();
                    if (LevelGame* r = run()) r->pauseGame();
                    loop().callLater(1000, [m, wall, cpu, presents] {
                        Measure& q = *m;
                        q.t0 = loop().now() - wall;
                        q.cpu0 = cpuMs() - cpu;
                        q.frames0 = rt::sdl::renderStats().frames - presents;
                        finish(q);
                    });
                });
            } else {
                loop().callLater(end, [m] { finish(*m); });
            }
        },
        [&] {
            pilotTimer.reset();
            game.reset();
        });
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return code;
}
