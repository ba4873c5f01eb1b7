#include "Flight.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "bird/FlightModes.hpp"
#include "shell/GameConstants.hpp"

namespace levelgen {
namespace {

// The game's flight modes with their attributes in tenths of a pixel, the scroll step in pixels,
// the hit radius in pixels and the duration in whole ticks (the tick on which the skill's timer
// falls due still flies in the skill's mode).
struct Mode {
    int fly, flyMax, fall, fallMax, step, radius, ticks;
};

constexpr int tenths(double v) { return int(v * 10 + (v < 0 ? -0.5 : 0.5)); }
constexpr bool wholeTenths(double v) {
    double d = v * 10 - tenths(v);
    return d < 1e-9 && d > -1e-9;
}

constexpr Mode fromGame(const flight::FlightMode& m) {
    return {tenths(m.fly),
            tenths(m.flyMax),
            tenths(m.fall),
            tenths(m.fallMax),
            m.step,
            int(flight::kHitRadius[m.heroState]),
            (m.durationMs + game::kTickMs - 1) / game::kTickMs};
}

// Indexed by the game's mode (0 normal flight, 1 crash: boxes break, 2 hide: boxes are passed).
constexpr Mode MODES[3] = {
    fromGame(flight::kFlightModes[flight::kNormal]),
    fromGame(flight::kFlightModes[flight::kCrash]),
    fromGame(flight::kFlightModes[flight::kHide]),
};
static_assert(
    [] {
        for (const flight::FlightMode& m : flight::kFlightModes)
            if (!wholeTenths(m.fly) || !wholeTenths(m.flyMax) || !wholeTenths(m.fall) ||
                !wholeTenths(m.fallMax))
                return false;
        return true;
    }(),
    "the exact search counts heights in tenths of a pixel");

// Boxes streamed while the sweep lasts are never built: the sweep covers its whole ticks.
constexpr int SWEEP_TICKS = flight::kSweepMs / game::kTickMs;
constexpr int BIRD_X = int(game::kHeroX);  // the bird's stage x during a run
constexpr int CELL = game::kGridRadious;
constexpr int STREAM_AHEAD = game::kGridWidth;
constexpr int Y_MAX = 10 * rt::kStageHeight;

struct Key {
    int cameraX = 0;
    int mode = 0;
    int ticksLeft = 0;
    int sweptUpTo = -1;   // boxes in columns up to this one are gone for this path
    int lastPickup = -1;  // taken, so no longer on the map for this path
    bool tookForced = false;
    auto tie() const {
        return std::tie(cameraX, mode, ticksLeft, sweptUpTo, lastPickup, tookForced);
    }
    bool operator<(const Key& o) const { return tie() < o.tie(); }
};

struct Span {
    int vy, lo, hi;  // heights lo..hi (inclusive) reachable with this speed
    bool operator<(const Span& o) const {
        return std::tie(vy, lo, hi) < std::tie(o.vy, o.lo, o.hi);
    }
};
using Set = std::vector<Span>;

// Heights one speed can reach come in steps of 0.2 px in normal flight (every attribute is a
// multiple of 0.2 there), so spans closer than that are joined: exact to a fifth of a pixel.
void normalise(Set& s) {
    std::sort(s.begin(), s.end());
    Set out;
    for (const Span& x : s) {
        if (!out.empty() && out.back().vy == x.vy && x.lo <= out.back().hi + 2)
            out.back().hi = std::max(out.back().hi, x.hi);
        else
            out.push_back(x);
    }
    s.swap(out);
}

// Removes [lo, hi] from every span of the set.
void cut(Set& s, int lo, int hi) {
    Set out;
    out.reserve(s.size() + 4);
    for (const Span& x : s) {
        if (x.hi < lo || x.lo > hi) {
            out.push_back(x);
            continue;
        }
        if (x.lo < lo) out.push_back({x.vy, x.lo, lo - 1});
        if (x.hi > hi) out.push_back({x.vy, hi + 1, x.hi});
    }
    s.swap(out);
}

// The part of the set inside [lo, hi].
Set take(const Set& s, int lo, int hi) {
    Set out;
    for (const Span& x : s) {
        int a = std::max(x.lo, lo), b = std::min(x.hi, hi);
        if (a <= b) out.push_back({x.vy, a, b});
    }
    return out;
}

int flyStep(const Mode& m, int vy, bool held) {
    if (held) {
        vy -= m.fly;
        if (vy < -m.flyMax) vy = -m.flyMax;
    }
    vy += m.fall;
    if (vy > m.fallMax) vy = m.fallMax;
    return vy;
}

Set flyTick(const Set& s, const Mode& m) {
    Set out;
    out.reserve(s.size() * 2);
    for (const Span& x : s)
        for (bool held : {false, true}) {
            int v = flyStep(m, x.vy, held);
            out.push_back({v, std::clamp(x.lo + v, 0, Y_MAX), std::clamp(x.hi + v, 0, Y_MAX)});
        }
    normalise(out);
    return out;
}

// Heights (tenths) at which a hit box of half size h overlaps row r.
std::pair<int, int> rowBand(int r, double h) {
    int lo = static_cast<int>(std::floor(10.0 * (CELL * r - h))) + 1;
    int hi = static_cast<int>(std::ceil(10.0 * (CELL * r + CELL + h))) - 1;
    return {lo, hi};
}

struct Pickup {
    int col, row, fy;
};

}  // namespace

std::vector<BirdState> tutorialStates() {
    // The run's autopilot: climb below y 220, fall above y 100, default attributes.
    const Mode& m = MODES[0];
    int y = 1500, vy = 0;
    bool finger = false;
    std::set<std::pair<int, int>> seen;
    std::vector<BirdState> out;
    for (int t = 0; t < 1200; ++t) {
        if (y > 2200)
            finger = true;
        else if (y < 1000)
            finger = false;
        vy = flyStep(m, vy, finger);
        y = std::clamp(y + vy, 0, Y_MAX);
        if (t >= 600 && seen.insert({y, vy}).second) out.push_back({y, vy});
    }
    return out;
}

FlightResult checkFlight(const Grid& g, const std::vector<BirdState>& starts,
                         const FlightConfig& cfg) {
    FlightResult res;
    std::vector<Pickup> pickups;
    for (int c = 0; c < W; ++c)
        for (int r = 0; r < H; ++r)
            if (g.at(c, r).id == PICKUP) pickups.push_back({c, r, g.at(c, r).fy});
    res.pickupTouched.assign(pickups.size(), false);

    auto half = [&](const Mode& m) { return (m.radius + cfg.outline) * cfg.scale; };

    std::map<Key, Set> frontier;
    {
        Set s;
        for (const BirdState& b : starts) s.push_back({b.vy, b.y, b.y});
        normalise(s);
        frontier[Key{}] = s;
    }
    int prevCamera = 0;  // of the frontier's slowest path, for reporting only
    for (int tick = 0; tick < 6000 && !frontier.empty(); ++tick) {
        std::map<Key, Set> next;
        auto put = [&](const Key& k, Set s) {
            if (s.empty()) return;
            Set& d = next[k];
            d.insert(d.end(), s.begin(), s.end());
        };
        for (auto& [key, set] : frontier) {
            const Mode& m = MODES[key.mode];
            // The win test looks at the column streamed on the previous tick.
            if (key.cameraX / CELL + STREAM_AHEAD >= W - 1) {
                res.won = true;
                res.furthestColumn = (key.cameraX + BIRD_X) / CELL;
                return res;
            }
            Key k = key;
            k.cameraX += m.step;
            double h = half(m);
            double bx = k.cameraX + BIRD_X;
            Set s = set;
            for (int c = std::max(0, static_cast<int>((bx - h) / CELL) - 1);
                 c <= std::min(W - 1, static_cast<int>((bx + h) / CELL) + 1); ++c) {
                if (!(CELL * c < bx + h && CELL * c + CELL > bx - h)) continue;
                for (int r = 0; r < H; ++r) {
                    const Cell& cell = g.at(c, r);
                    bool hurts =
                        cell.id == GROUND || (cell.id == BOX && k.mode == 0 && c > k.sweptUpTo);
                    if (hurts) {
                        auto [lo, hi] = rowBand(r, h);
                        cut(s, lo, hi);
                    }
                }
            }
            // Pickups: touching paths take the skill; the rest go on without it.
            for (std::size_t p = 0; p < pickups.size(); ++p) {
                const Pickup& pk = pickups[p];
                if (static_cast<int>(p) == k.lastPickup) continue;
                if (!(CELL * pk.col < bx + h && CELL * pk.col + CELL > bx - h)) continue;
                auto [lo, hi] = rowBand(pk.row, h);
                Set touching = take(s, lo, hi);
                if (touching.empty()) continue;
                res.pickupTouched[p] = true;
                cut(s, lo, hi);
                bool mayTake = static_cast<int>(p) == cfg.forcedPickup ||
                               std::find(cfg.allowed.begin(), cfg.allowed.end(),
                                         static_cast<int>(p)) != cfg.allowed.end();
                if (!mayTake) continue;
                Key t = k;
                t.lastPickup = static_cast<int>(p);
                if (static_cast<int>(p) == cfg.forcedPickup) t.tookForced = true;
                if (pk.fy == 1) {
                    t.mode = 1;
                    t.ticksLeft = MODES[1].ticks;
                } else if (pk.fy == 2) {
                    t.mode = 2;
                    t.ticksLeft = MODES[2].ticks;
                } else if (pk.fy == 0) {
                    int reach =
                        (t.cameraX + SWEEP_TICKS * MODES[t.mode].step) / CELL + STREAM_AHEAD;
                    t.sweptUpTo = std::max(t.sweptUpTo, reach);
                } else {
                    t.mode = 0;
                    t.ticksLeft = 0;
                }
                const Mode& tm = MODES[t.mode];
                Set moved = flyTick(touching, tm);
                if (t.mode != 0 && --t.ticksLeft <= 0) t.mode = 0, t.ticksLeft = 0;
                put(t, moved);
            }
            if (s.empty()) continue;
            Set moved = flyTick(s, m);
            if (k.mode != 0 && --k.ticksLeft <= 0) k.mode = 0, k.ticksLeft = 0;
            put(k, moved);
        }
        // Forget what no longer matters, so paths that differ only in the past merge again.
        std::map<Key, Set> merged;
        for (auto& [key, set] : next) {
            Key k = key;
            double left = k.cameraX + BIRD_X - 30;
            if (k.lastPickup >= 0 && left > CELL * (pickups[k.lastPickup].col + 1))
                k.lastPickup = -1;
            if (k.sweptUpTo >= 0 && left > CELL * (k.sweptUpTo + 1)) k.sweptUpTo = -1;
            if (cfg.forcedPickup >= 0 && !k.tookForced &&
                left > CELL * (pickups[cfg.forcedPickup].col + 1))
                continue;
            Set& d = merged[k];
            d.insert(d.end(), set.begin(), set.end());
        }
        for (auto& [key, set] : merged) normalise(set);
        frontier.swap(merged);
        if (!frontier.empty()) {
            prevCamera = frontier.begin()->first.cameraX;
            for (auto& [key, set] : frontier) prevCamera = std::max(prevCamera, key.cameraX);
        }
    }
    res.furthestColumn = (prevCamera + BIRD_X) / CELL;
    return res;
}

}  // namespace levelgen
