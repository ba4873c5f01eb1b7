#include "app/RunState.hpp"

#include <map>

#include "run/LevelGame.hpp"
#include "save/ComInfo.hpp"
#include "shell/GameSceneControl.hpp"

namespace {
constexpr int kLevelRun = 4;

std::map<int, std::function<nlohmann::json()>>& sceneProviders() {
    static std::map<int, std::function<nlohmann::json()>> p;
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
    s["replaying"] = run.replaying();
    return s;
}
}  // namespace

nlohmann::json RunState::savePart() {
    auto levels = nlohmann::json::array();
    for (auto& rec : ComInfo::LevelState) levels.push_back(rec);
    const GoodsRecord& goods = ComInfo::GoodsState;
    auto ghosts = nlohmann::json::array();
    for (int level = 0; level < int(ComInfo::LevelState.size()); ++level) {
        auto stored = ComInfo::storedGhost(level);
        ghosts.push_back(stored ? nlohmann::json(stored->size()) : nlohmann::json(nullptr));
    }
    return {{"levelState", levels},
            {"goodsState", {goods.coins, goods.items}},
            {"ghosts", ComInfo::ghostsOn()},
            {"ghostBytes", ghosts}};
}

nlohmann::json RunState::runPart() {
    auto* control = GameSceneControl::_root;
    if (!control) return nullptr;
    const int n = control->currentSceneNumber();
    if (n == kLevelRun) {
        auto* run = dynamic_cast<LevelGame*>(control->currentGameScene());
        return run && run->sprite ? levelRun(*run) : nullptr;
    }
    auto it = sceneProviders().find(n);
    return it != sceneProviders().end() && it->second ? it->second() : nullptr;
}

void RunState::forScene(int scene, std::function<nlohmann::json()> provider) {
    sceneProviders()[scene] = std::move(provider);
}
