#pragma once
// The driver's `menu` state: the part of the scene on screen. Each scene with a part adds it
// by its id; the state is null for a scene without one.

#include <functional>
#include <nlohmann/json.hpp>

#include "shell/SceneId.hpp"

namespace MenuState {
using Part = std::function<nlohmann::json()>;
// A later part for a scene replaces the earlier one.
void addPart(SceneId scene, Part part);
// Registers `menu` (the current scene's part) and `opened` (the links opened so far).
void registerProviders();
}  // namespace MenuState
