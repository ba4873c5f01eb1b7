#pragma once
// The bird's flight modes and the timed skills that switch between them: one table read by the
// skills, the bird, the flight planner and the level designer. Plain constants only.

namespace flight {

struct FlightMode {
    // The bird's four flight attributes (Hero::setAttribute), pixels per tick and per tick per
    // tick. Every one is a whole number of tenths of a pixel (the level designer's exact search
    // counts in tenths).
    double fly, flyMax, fall, fallMax;
    int step;           // the camera's scroll per tick, pixels
    int heroState;      // the bird's body state (its pictures and hit radius)
    int crashMode;      // the scroller's box rule: 0 boxes hurt, 1 boxes break, 2 boxes are passed
    int effect;         // the trail behind the bird: -1 none, 0 the crash trail, 1 the hide trail
    int durationMs;     // how long the skill lasts before normal flight is back; 0: until replaced
    const char* sound;  // the effect the skill starts with; nullptr: none
};

// Indices into kFlightModes. The first three are also the crash mode and the body state they
// set, and a pickup's skill row (1 crash, 2 hide; 0 is the box sweep below).
enum FlightModeId { kNormal = 0, kCrash = 1, kHide = 2, kHorizon = 3 };

inline constexpr FlightMode kFlightModes[] = {
    {0.6, 6, 0.4, 4, 3, 0, 0, -1, 0, nullptr},           // normal flight
    {0.8, 8, 0.5, 5, 4, 1, 1, 0, 10000, "GAME_Turkey"},  // crash: boxes break
    {0.6, 7, 0.4, 4, 5, 2, 2, 1, 5000, "GAME_Hide"},     // hide: boxes are passed
    {0, 0, 0, 0, 3, 0, 0, -1, 0, nullptr},               // level end: the bird flies level
};

// The box sweep leaves the flight as it is: every box on the map goes, and boxes streamed in
// while it lasts are never built.
inline constexpr int kSweepMs = 2000;
inline constexpr const char* kSweepSound = "GAME_Hide";

// The bird's hit circle radius in pixels, per body state.
inline constexpr double kHitRadius[4] = {10, 20, 10, 8};

}  // namespace flight
