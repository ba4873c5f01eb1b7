#pragma once
// The numbers the whole game shares: the level grid, the physics world's scale, the game's tick
// and where the bird flies. Plain constants only, so the settings, the world, the bursts, the
// driver, the tests and the level designer all read the same ones.

#include "runtime/StageSize.hpp"

namespace game {

// A level cell's side in stage pixels.
inline constexpr int kGridRadious = 20;
// Columns of one screen (the scroller keeps this many streamed ahead of the camera) and rows of
// a level.
inline constexpr int kGridWidth = rt::kStageWidth / kGridRadious;
inline constexpr int kGridHeight = rt::kStageHeight / kGridRadious;

// Stage pixels per physics world unit.
inline constexpr double kWorldScale = 30;
// The game's tick (scene control's clock, the driver's `ticks`), in milliseconds.
inline constexpr int kTickMs = 30;
// Simulated seconds per physics step; the root steps the world once per tick.
inline constexpr float kWorldStepSeconds = 1.0f / 30.0f;

// The levels there are (the level select's cards, the level records in the save).
inline constexpr int kLevelCount = 3;

// The bird's stage x during a run, and its height when the run starts.
inline constexpr double kHeroX = 150;
inline constexpr double kHeroStartY = 150;

}  // namespace game
