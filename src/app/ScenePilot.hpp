#pragma once
// Plays the level run (scene 4) the way a player does, through the stage's own input: a tap on
// the skip button, then the flight planner's inputs as touches of the play area (touch point 0,
// as the driver's touch-begin and touch-end give them), on the scene's own clock, until the
// result board offers its controls. For tests and benchmarks on the headless runtime.

#include <string>

#include "world/FlightPlanner.hpp"

class LevelGame;

class ScenePilot {
  public:
    struct Result {
        bool won = false, lost = false;
        bool board = false;  // the result board shows its controls
        int ticks = 0;       // ticks from the skip to the board
        FlightPlanner::Report flight;
        std::string failure;
    };

    // From a run's start (the tutorial up) or a run already playing: wins the level.
    static Result win(FlightPlanner::Options opt = {});
    // From a run's start or a run already playing: lets the bird fall into the ground until it
    // bursts.
    static Result lose();

    // The level run, when it is the current scene.
    static LevelGame* run();
};
