#pragma once
// A planner for level design and tests: finds a press/release sequence that flies a whole level
// to "WinGame" while shedding as few feathers as it can, then flies it with the real bird and
// world scroller.
//
// The search predicts with the bird's own flight arithmetic (HeroFlight) and the level's grid:
// flight does not depend on contacts except through skills, so a model that follows the skills'
// timers, the tile streaming and the contact rules predicts the real run. The real flight is what
// counts: it is checked tick by tick against the prediction, and the rest of the level is planned
// again from the real state whenever they part (a timer ending one tick off, say).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bird/Booms.hpp"
#include "bird/FlightModes.hpp"
#include "bird/Hero.hpp"
#include "shell/GameConstants.hpp"
#include "world/GridInfo.hpp"

class Ground;
class GroundOwner;

namespace rt {
class EventLoop;
}

class FlightPlanner {
  public:
    static constexpr int kTickMs = game::kTickMs;
    // A burst lives at most this long, so this many ticks back bound the live-burst count.
    static constexpr int kBurstWindow = int(Booms::kMaxLifeMs) / kTickMs + 1;
    static constexpr int kMaxBursts = 20;

    struct Options {
        int beam = 800;  // states kept per tick
    };

    // What the model tracks of a run between two ticks.
    struct State {
        HeroFlight flight;
        int heroState = 0;
        double cameraX = 0;
        int preIndex = 0;
        int addX = game::kGridWidth;
        int step = flight::kFlightModes[flight::kNormal].step;
        int crashMode = 0;
        bool removeBox = false;
        int durationEnd = -1;       // tick from which the default skill is back (-1: none pending)
        int sweepEnd = -1;          // tick from which the sweep is off
        uint16_t removed[32] = {};  // boxes and pickups gone, per streamed column (column & 31)
        uint16_t bursts[kMaxBursts + 8] = {};  // creation ticks of the recent bursts, a ring
        int16_t burstHead = 0, burstCount = 0;
        int feathers = 0, pickups = 0, smashed = 0;
        bool won = false;
    };

    // What one tick did.
    struct TickEvents {
        int feathers = 0, smashed = 0, pickups = 0;
        bool won = false, dead = false;
    };

    struct Plan {
        bool found = false;
        std::vector<uint8_t> held;  // held[k] for tick k (index 0 unused)
        int feathers = 0, pickups = 0, smashed = 0, ticks = 0;
        std::string failure;  // where the search ran out of ways through, when not found
    };

    // The real flight.
    struct Report {
        bool won = false, lost = false;
        int ticks = 0;
        int feathers = 0;                              // feathers shed by contacts
        int smashed = 0;                               // boxes smashed in crash mode
        int pickups = 0;                               // pickups taken
        std::vector<std::pair<int, int>> pickupCells;  // (column, row) of each pickup taken
        int maxLiveAtDamage = 0;                       // most live bursts any damaging contact met
        int maxLive = 0;  // most live bursts after any tick (debris included)
        int replans = 0;
        std::string failure;
    };

    // startMs: the loop's time at tick 0 (initHero); framePeriodMs: its frame pulse, on which the
    // skills' duration timers end.
    FlightPlanner(const LevelGrid& grid, double startMs, double framePeriodMs);
    FlightPlanner(const LevelGrid& grid, double startMs, double framePeriodMs, Options opt);

    // Plans from `from`, the state after tick `tick`, to the end of the level.
    Plan plan(const State& from, int tick) const;
    // One tick of the model (tick: the number of this tick, from 1).
    TickEvents step(State& s, bool held, int tick) const;
    // The model's state right after initHero.
    State initial() const;

    // How the flight's ticks run: by the flight itself (the default), or by a scene on its own
    // clock, fed the input the way a player gives it.
    struct Ticker {
        virtual ~Ticker() = default;
        // Gives the input and brings the clock up to the moment of the next tick.
        virtual void before(bool held) = 0;
        // The tick: updateEffect, moveCamera(step, 0), the bird's update.
        virtual void tick() = 0;
    };

    // Flies the level on the real objects: `ground` has just been through initHero with `hero`;
    // `owner` is its isParent. Each tick sets the input, advances the loop 30 ms, then runs
    // updateEffect, moveCamera(step, 0) and the bird's update, like the level run.
    Report fly(Ground& ground, Hero& hero, GroundOwner& owner, rt::EventLoop& loop) const;
    // The same with the ticks run by `ticker`.
    Report fly(Ground& ground, Hero& hero, GroundOwner& owner, Ticker& ticker) const;

    int columns() const { return int(grid_.size()); }

  private:
    struct Cell {
        int8_t id = -1;
        int8_t fy = 0;
    };
    rt::Rect birdBox(const State& s) const;
    rt::Rect tileBox(double cameraX, int c, int r) const;
    void stream(State& s, int c) const;
    void applySkill(State& s, int row, int tick) const;
    void setDefault(State& s, bool horizon) const;
    static void enter(State& s, const flight::FlightMode& m);
    static int sweepTicks();
    int liveWorstCase(const State& s, int tick) const;
    void addBurst(State& s, int tick) const;
    int durationEndTick(int tick, double ms) const;
    double tickTime(int tick) const { return startMs_ + double(kTickMs) * tick; }
    double heuristic(const State& s) const;
    State fromReal(const Ground& g, const Hero& h, const GroundOwner& o,
                   const State& tracked) const;

    std::vector<std::vector<Cell>> cells_;
    std::vector<uint16_t> boxMask_, pickupMask_;
    std::vector<double> centre_;  // middle of the widest free gap, per column
    LevelGrid grid_;
    double startMs_, framePeriodMs_;
    Options opt_;
    rt::Rect circle_[4];
};
