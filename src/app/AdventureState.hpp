#pragma once
// The driver's `run` state while the adventure run (scene 6) is current: the level run's keys
// that the adventure has, plus the touch circle's radius `fingerR`. Null on other scenes.

#include <nlohmann/json.hpp>

namespace AdventureState {
nlohmann::json runPart();
}  // namespace AdventureState
