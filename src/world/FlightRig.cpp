/*
 * Assembles the layers, bird and scroller, records the outcome from the scroller's two events, and
 * lets a planner fly the same objects.
 */
#include "world/FlightRig.hpp"

#include "runtime/Runtime.hpp"
#include "world/Ground.hpp"

FlightRig::FlightRig(const LevelGrid& grid, rt::Container* parent) : parent_(parent) {
    layer = rt::make<rt::Container>();
    if (parent_) parent_->addChild(layer);
    bg = rt::make<rt::Container>();
    road = rt::make<rt::Container>();
    heroLayer = rt::make<rt::Container>();
    booms = rt::make<rt::Container>();
    for (auto& l : {bg, road, heroLayer, booms}) layer->addChild(l);
    hero = rt::make<Hero>();
    ground = std::make_shared<Ground>(grid, bg, road, heroLayer, booms);
    // Set before initHero: setStep writes through isParent and drops the value while it is null.
    ground->isParent = this;
    ground->on(Ground::WIN_GAME, [this](rt::Event&) { won = true; });
    ground->on(Ground::GAME_OVER, [this](rt::Event&) { lost = true; });
    ground->initHero(hero);
}

FlightRig::~FlightRig() {
    ground.reset();
    if (layer->parent()) layer->parent()->removeChild(*layer);
}

void FlightRig::tick(bool held) {
    // The input must be in place before the clock and the bird move.
    hero->heroFall = !held;
    rt::Runtime::get().loop().advance(FlightPlanner::kTickMs);
    ground->updateEffect();
    ground->moveCamera(step, 0);
    hero->update();
}

FlightPlanner::Report FlightRig::fly(FlightPlanner::Options opt) {
    auto& loop = rt::Runtime::get().loop();
    // The planner takes loop.now() as tick 0, so call this before any tick().
    FlightPlanner planner(ground->grid(), loop.now(), loop.framePeriod(), opt);
    return planner.fly(*ground, *hero, *this, loop);
}
