#pragma once
// A level run without its scene, for the planner's real flights, tests and benchmarks: the four
// layers, a bird and a world scroller over a grid, owned and ticked the way the level run does
// it. Needs the runtime and the root (the physics world, the sound registry).

#include <memory>

#include "bird/Hero.hpp"
#include "runtime/DisplayObject.hpp"
#include "world/FlightPlanner.hpp"
#include "world/GridInfo.hpp"
#include "world/GroundOwner.hpp"

class Ground;

class FlightRig : public GroundOwner {
  public:
    // Builds the layers under `parent` (none: they stay off the stage) and starts the level.
    explicit FlightRig(const LevelGrid& grid, rt::Container* parent = nullptr);
    ~FlightRig() override;

    int LevelScore() const override { return score_; }
    void setLevelScore(int v) override { score_ = v; }

    // One running tick: the input, 30 ms of the loop's clock, then pop-ups, scroll and bird.
    void tick(bool held);
    // Plans the level from here and flies it.
    FlightPlanner::Report fly(FlightPlanner::Options opt = {});

    rt::ContainerPtr layer, bg, road, heroLayer, booms;
    HeroPtr hero;
    std::shared_ptr<Ground> ground;
    bool won = false, lost = false;

  private:
    rt::Container* parent_;
    int score_ = 0;
};
