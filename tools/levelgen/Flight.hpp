#pragma once
// Can the bird fly a level without touching anything that hurts it?
//
// An exact search over the bird's vertical state with the game's own arithmetic: heights in
// tenths of a pixel (every attribute of every flight mode is a multiple of 0.1), the camera
// moving by the mode's step each tick, contacts tested with the position from the previous
// tick, then one tick of flight, held or released. For each possible vertical speed the search
// keeps the reachable heights as intervals, so a whole level costs milliseconds.
//
// A path that touches an allowed pickup takes its skill (crash, hide, sweep) with the real
// duration, step and hit size; a path that avoids it goes on without it. Pickups that are not
// allowed must be steered round. Ground always hurts; boxes hurt unless the path is crashing,
// hiding, or has swept them away.

#include <string>
#include <vector>

#include "LevelGrid.hpp"

namespace levelgen {

struct BirdState {
    int y;   // tenths of a pixel, 0..3200
    int vy;  // tenths of a pixel per tick
};

struct FlightConfig {
    // Hit box half size = (radius + outline) * scale; radius 10 normally, 20 while crashing.
    double outline = 0.0;
    double scale = 1.0;
    // >= 0: only paths that take this pickup (index in column order) count.
    int forcedPickup = -1;
    // Pickups a path may take (indices in column order; the forced one is always allowed).
    // Paths touching any other pickup are dropped: the player steers round skills they do not
    // want. This also keeps the search small.
    std::vector<int> allowed;
};

struct FlightResult {
    bool won = false;
    int furthestColumn = 0;           // the bird's column when the last paths died (or the end)
    std::vector<bool> pickupTouched;  // some live path touched it
    std::string note;
};

// Where the bird can be when the player taps the tutorial's skip control: the states of the
// autopilot's up-and-down cycle.
std::vector<BirdState> tutorialStates();

FlightResult checkFlight(const Grid& g, const std::vector<BirdState>& starts,
                         const FlightConfig& cfg);

}  // namespace levelgen
