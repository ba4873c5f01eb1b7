#include "app/RunState.hpp"

#include <map>

#include "run/LevelGame.hpp"
#include "save/ComInfo.hpp"
#include "shell/GameSceneControl.hpp"

namespace {
std::map<SceneId, std::function<nlohmann::json()>>& sceneProviders() {
    static std::map<SceneId, std::function<nlohmann::json()>> p;
    return p;
}

nlohmann::json levelRun(const LevelGame& run) {
    nlohmann::json s = RunState::common(run);
    s["LevelStar"] = run.LevelStar;
    if (run.endBoard) s["endBoard"]["Star"] = run.endBoard->Star();
    if (run.skillBar)
        s["skillBar"] = {{"State", run.skillBar->State()}, {"counts", run.skillBar->counts()}};
    if (run.totalCoin && run.totalCoin->visible()) s["coinCounter"] = run.totalCoin->Score();
    s["tutorial"] = run.tutorialShown();
    if (const auto& g = run.ghost())
        s["ghost"] = {
            {"x", g->x()},           {"y", g->y()},         {"visible", g->visible()},
            {"flying", g->flying()}, {"frame", g->index()}, {"frames", g->path().frames.size()}};
    else
        s["ghost"] = nullptr;
    return s;
}
}  // namespace

nlohmann::json RunState::savePart() {
    auto levels = nlohmann::json::array();
    for (auto& rec : ComInfo::LevelState) levels.push_back(rec);
    const GoodsRecord& goods = ComInfo::GoodsState;
    return {{"levelState", levels},
            {"goodsState", {goods.coins, goods.items}},
            {"ghosts", ComInfo::ghostsOn()}};
}

nlohmann::json RunState::runPart() {
    auto* control = GameSceneControl::_root;
    if (!control) return nullptr;
    const auto n = SceneId(control->currentSceneNumber());
    if (n == SceneId::LevelRun) {
        auto* run = dynamic_cast<LevelGame*>(control->currentGameScene());
        return run && run->sprite ? levelRun(*run) : nullptr;
    }
    auto it = sceneProviders().find(n);
    return it != sceneProviders().end() && it->second ? it->second() : nullptr;
}

void RunState::forScene(SceneId scene, std::function<nlohmann::json()> provider) {
    sceneProviders()[scene] = std::move(provider);
}
