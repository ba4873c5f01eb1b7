#pragma once
// The driver's `run` state while the adventure run (scene 6) is current: the keys every run
// shares (RunState::common), plus the touch circle's radius `fingerR`. The adventure has no
// stars, skill bar, coin counter or tutorial, so those keys are absent. Null on other scenes.

#include <nlohmann/json.hpp>

namespace AdventureState {
nlohmann::json runPart();
}  // namespace AdventureState
