/*
 * Extends the common run state with the touch circle's radius, and yields null unless the current
 * scene is an adventure run whose sprite exists.
 */
#include "app/AdventureState.hpp"

#include "adventure/AdvantureGame.hpp"
#include "app/RunState.hpp"
#include "shell/GameSceneControl.hpp"

nlohmann::json AdventureState::runPart() {
    auto* control = GameSceneControl::_root;
    auto* run = control ? dynamic_cast<AdvantureGame*>(control->currentGameScene()) : nullptr;
    if (!run || !run->sprite) return nullptr;
    nlohmann::json s = RunState::common(*run);
    s["fingerR"] = run->fingerR;
    return s;
}
