#pragma once
// The driver's view of the saved progress (`save`, on every scene) and of a run (`run`, while a
// run scene is current).
//
// common() reads the keys every run shares from any run scene with the level run's field names
// (gameState, gameInited, fingerDown, LevelScore(), step, scoreArray, ground, hero, pauseBoard,
// endBoard); a run without stars, skill bar, coin counter or tutorial adds its own keys to it.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "bird/Booms.hpp"
#include "shell/SceneId.hpp"

namespace RunState {

// {levelState: [[state, stars, score] x 3], goodsState: [coins, [item counts x 3]]}.
nlohmann::json savePart();

// The `run` object: the level run's while it is current, else what the provider of the
// current scene (forScene) gives, else null.
nlohmann::json runPart();
// Another run scene's `run` object (the adventure run's, scene 6).
void forScene(SceneId scene, std::function<nlohmann::json()> provider);

template <class Run>
nlohmann::json common(const Run& run) {
    std::string counter;
    for (auto& digit : run.scoreArray) counter += std::to_string(digit->Step());
    nlohmann::json s = {{"gameState", run.gameState},
                        {"gameInited", run.gameInited},
                        {"fingerDown", run.fingerDown},
                        {"LevelScore", run.LevelScore()},
                        {"step", run.step},
                        {"counter", counter},
                        {"liveBursts", Booms::liveCount()}};
    if (auto& g = run.ground) {
        s["cameraX"] = g->cameraX;
        s["crashMode"] = g->crashMode;
        s["removeBox"] = g->removeBox;
        s["tiles"] = g->roads().size();
    }
    if (auto& h = run.hero)
        s["hero"] = {{"x", h->x()},
                     {"y", h->y()},
                     {"rotation", h->rotation()},
                     {"visible", h->visible()},
                     {"heroFall", h->heroFall}};
    if (auto& b = run.pauseBoard)
        s["pauseBoard"] = {{"x", b->x()}, {"visible", b->visible()}, {"boardOn", b->boardOn}};
    if (auto& e = run.endBoard)
        s["endBoard"] = {{"Score", e->Score()},
                         {"title", e->bTitle ? e->bTitle->Face() : 0},
                         {"controls", e->controlsShown()}};
    return s;
}

}  // namespace RunState
