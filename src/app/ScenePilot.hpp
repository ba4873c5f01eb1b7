#pragma once
// Plays the level run (scene 4) the way a player does, through the stage's own input: a tap on
// the skip button, then the flight planner's inputs as touches of the play area (touch point 0,
// as the driver's touch-begin and touch-end give them), on the scene's own clock, until the
// result board offers its controls. For tests and benchmarks on the headless runtime.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
        // The input of every tick from the first running one on (1: held).
        std::vector<uint8_t> inputs;
    };

    // From a run's start (the tutorial up) or a run already playing: wins the level. whenWon
    // runs once the bird is flying off, before the wait for the board (a test's input there).
    static Result win(FlightPlanner::Options opt = {}, const std::function<void()>& whenWon = {});
    // From a run's start or a run already playing: lets the bird fall into the ground until it
    // bursts.
    static Result lose();
    // From a run's start: skips and gives these inputs again, tick by tick, then waits for the
    // board. On a clock in the same phase, a won flight's inputs win again.
    static Result replay(const std::vector<uint8_t>& inputs);

    // Skips the tutorial if it is up and waits for the first running tick (false: none came).
    static bool startPlay();
    // One tick of play with the finger held or lifted.
    static void step(bool held);

    // The level run, when it is the current scene.
    static LevelGame* run();
    // Fly by another hold than a finger on the play area (a key's, a pad button's: the one
    // button); empty: the finger again.
    static void setHold(std::function<void(bool held)> hold);
};
