#include "app/ScenePilot.hpp"

#include <utility>

#include "run/LevelGame.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Tween.hpp"
#include "shell/GameSceneControl.hpp"

namespace {

constexpr double kTickMs = FlightPlanner::kTickMs;
// Where the pilot's finger rests: the open play area, clear of every control.
constexpr double kFingerX = 240, kFingerY = 160;
// The result board's count-up ends 4 s after the end; the fly-off takes about 4 s more.
constexpr int kBoardTicks = 400;

rt::Stage& stage() { return *rt::Runtime::get().stage(); }
std::function<void(bool)> g_hold;
rt::EventLoop& loop() { return rt::Runtime::get().loop(); }

// The scene's ticks fall on its own timer: each step brings the clock to just before the next
// one, then through it, so the planner sees the world between two ticks.
struct SceneTicker : FlightPlanner::Ticker {
    bool down = false;
    std::vector<uint8_t>* record = nullptr;
    void hold(bool held) {
        if (held == down) return;
        down = held;
        if (g_hold)
            g_hold(held);
        else if (held)
            stage().touchBegin(0, kFingerX, kFingerY);
        else
            stage().touchEnd(0, kFingerX, kFingerY);
    }
    void before(bool held) override {
        hold(held);
        if (record) record->push_back(held ? 1 : 0);
        loop().advance(kTickMs - 1);
    }
    void tick() override { loop().advance(1); }
    void step(bool held) {
        before(held);
        tick();
    }
};

void tap(double x, double y) {
    stage().touchBegin(0, x, y);
    stage().pointerDown(x, y);
    stage().touchEnd(0, x, y);
    stage().pointerUp(x, y);
}

// Taps the skip button if the tutorial is up, then waits until the first running tick has just
// happened; returns its time (to within a millisecond), or a negative value when none came.
double beginPlay(LevelGame& run) {
    if (run.skip_btn) {
        rt::Rect b = run.skip_btn->getBounds(nullptr);
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    const int before = run.distanceScore();
    for (int ms = 0; ms <= 2 * kTickMs; ++ms) {
        if (run.distanceScore() != before) return loop().now();
        loop().advance(1);
    }
    return -1;
}

bool boardDone(const LevelGame* run) {
    return run && run->endBoard && run->endBoard->controlsShown();
}

// Lets the clock run with the finger lifted until the result board offers its controls.
void awaitBoard(SceneTicker& ticker, ScenePilot::Result& r) {
    for (int k = 0; k < kBoardTicks && !boardDone(ScenePilot::run()); ++k, ++r.ticks)
        ticker.step(false);
    r.board = boardDone(ScenePilot::run());
    if (!r.board && r.failure.empty()) r.failure = "no result board";
}

}  // namespace

LevelGame* ScenePilot::run() {
    auto* control = GameSceneControl::_root;
    if (!control || !control->isCurrent(SceneId::LevelRun)) return nullptr;
    return dynamic_cast<LevelGame*>(control->currentGameScene());
}

ScenePilot::Result ScenePilot::win(FlightPlanner::Options opt,
                                   const std::function<void()>& whenWon) {
    Result r;
    LevelGame* game = run();
    if (!game || !game->ground || !game->hero) {
        r.failure = "no level run";
        return r;
    }
    double lastTick = beginPlay(*game);
    if (lastTick < 0) {
        r.failure = "the run did not start";
        return r;
    }
    SceneTicker ticker;
    ticker.record = &r.inputs;
    // The skip glides the bird back to y 150 over a second, which no flight predicts: keep it
    // level until the glide is over, then plan from where it really is.
    while (rt::Tween::countOf(game->hero.get()) > 0 && game->gameState == LevelGame::RUNNING) {
        ticker.step(game->hero->stepY() > 0);
        lastTick += kTickMs;
        ++r.ticks;
    }
    FlightPlanner planner(game->ground->grid(), lastTick, loop().framePeriod(), opt);
    r.flight = planner.fly(*game->ground, *game->hero, *game, ticker);
    r.ticks += r.flight.ticks;
    r.won = r.flight.won;
    r.lost = r.flight.lost;
    r.failure = r.flight.failure;
    ticker.record = nullptr;
    if (r.won && whenWon) whenWon();
    awaitBoard(ticker, r);
    return r;
}

void ScenePilot::setHold(std::function<void(bool held)> hold) { g_hold = std::move(hold); }

bool ScenePilot::startPlay() {
    LevelGame* game = run();
    return game && beginPlay(*game) >= 0;
}

namespace {
SceneTicker& sharedTicker() {
    static SceneTicker t;
    return t;
}
}  // namespace

void ScenePilot::step(bool held) {
    SceneTicker& t = sharedTicker();
    // A new run starts with no finger down.
    if (LevelGame* game = run(); game && !game->fingerDown) t.down = false;
    t.step(held);
}

ScenePilot::Result ScenePilot::replay(const std::vector<uint8_t>& inputs) {
    Result r;
    LevelGame* game = run();
    if (!game || beginPlay(*game) < 0) {
        r.failure = "the run did not start";
        return r;
    }
    SceneTicker ticker;
    for (uint8_t held : inputs) {
        if (game->gameState != LevelGame::RUNNING) break;
        ticker.step(held != 0);
        ++r.ticks;
    }
    r.won = game->gameState == LevelGame::WON ||
            (game->endBoard && game->endBoard->bTitle->Face() == 1);
    r.lost = !r.won && game->gameState != LevelGame::RUNNING;
    awaitBoard(ticker, r);
    return r;
}

ScenePilot::Result ScenePilot::lose() {
    Result r;
    LevelGame* game = run();
    if (!game || !game->ground) {
        r.failure = "no level run";
        return r;
    }
    if (!game->gameInited && beginPlay(*game) < 0) {
        r.failure = "the run did not start";
        return r;
    }
    SceneTicker ticker;
    ticker.down = true;  // lift whatever finger the run thinks is down
    // Released, the bird sinks into the floor and sheds a feather a tick until it bursts.
    for (int k = 0; k < 2000 && game->gameState == LevelGame::RUNNING; ++k, ++r.ticks)
        ticker.step(false);
    r.lost = game->gameState != LevelGame::RUNNING && !game->ground->hero->visible();
    r.won = !r.lost && game->gameState == LevelGame::WON;
    if (!r.lost) r.failure = "the bird did not burst";
    awaitBoard(ticker, r);
    return r;
}
