#include "app/AdventureState.hpp"

#include "adventure/AdvantureGame.hpp"
#include "art/ScoreLabel.hpp"
#include "bird/Booms.hpp"
#include "shell/GameSceneControl.hpp"

namespace {
constexpr int kAdventureRun = 6;

AdvantureGame* currentRun() {
    auto* control = GameSceneControl::_root;
    if (!control || control->currentSceneNumber() != kAdventureRun) return nullptr;
    return dynamic_cast<AdvantureGame*>(control->currentGameScene());
}

std::string counterText(const AdvantureGame& run) {
    std::string shown;
    for (auto& digit : run.scoreArray) shown += char('0' + digit->Step());
    return shown;
}
}  // namespace

nlohmann::json AdventureState::runPart() {
    AdvantureGame* run = currentRun();
    if (!run || !run->sprite) return nullptr;
    nlohmann::json s = {{"gameState", run->gameState},     {"gameInited", run->gameInited},
                        {"fingerDown", run->fingerDown},   {"fingerR", run->fingerR},
                        {"LevelScore", run->LevelScore()}, {"step", run->step},
                        {"counter", counterText(*run)},    {"liveBursts", Booms::liveCount()}};
    if (auto& g = run->ground) {
        s["cameraX"] = g->cameraX;
        s["crashMode"] = g->crashMode;
        s["removeBox"] = g->removeBox;
        s["tiles"] = g->roads().size();
    }
    if (auto& h = run->hero)
        s["hero"] = {{"x", h->x()},
                     {"y", h->y()},
                     {"rotation", h->rotation()},
                     {"visible", h->visible()},
                     {"heroFall", h->heroFall}};
    if (auto& b = run->pauseBoard)
        s["pauseBoard"] = {{"x", b->x()}, {"visible", b->visible()}, {"boardOn", b->boardOn}};
    if (auto& e = run->endBoard)
        s["endBoard"] = {{"Score", e->Score()},
                         {"title", e->bTitle ? e->bTitle->Face() : 0},
                         {"controls", e->controlsShown()}};
    return s;
}
