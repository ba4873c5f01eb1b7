#include "world/FlightPlanner.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "bird/Booms.hpp"
#include "runtime/EventLoop.hpp"
#include "runtime/Scoped.hpp"
#include "runtime/Shape.hpp"
#include "world/Ground.hpp"
#include "world/GroundOwner.hpp"

namespace {

constexpr int kGrid = Ground::GridRadious;
constexpr int kRows = Ground::GridHeight;
constexpr double kHeroX = game::kHeroX;
using flight::kFlightModes;

// Hit circle bounds exactly as the bird draws them.
rt::Rect circleBounds(double r) {
    rt::Shape s;
    s.graphics().lineStyle(1, 0xFF9900, 0);
    s.graphics().beginFill(0xFFCC33, 0);
    s.graphics().drawCircle(0, 0, r);
    s.graphics().endFill();
    return s.localBounds();
}

rt::Matrix displayTransform(double x, double y, double rotation) {
    return rt::Matrix::translation(x, y) * rt::Matrix::rotationDegrees(rotation) *
           rt::Matrix::scaling(1, 1);
}

}  // namespace

FlightPlanner::FlightPlanner(const LevelGrid& grid, double startMs, double framePeriodMs)
    : FlightPlanner(grid, startMs, framePeriodMs, Options{}) {}

FlightPlanner::FlightPlanner(const LevelGrid& grid, double startMs, double framePeriodMs,
                             Options opt)
    : grid_(grid), startMs_(startMs), framePeriodMs_(framePeriodMs), opt_(opt) {
    const int w = int(grid.size());
    cells_.assign(size_t(w), std::vector<Cell>(kRows));
    // Bit r of a mask stands for row r, so boxes in rows 1 and 3 give binary 1010. The masks are
    // 16 bits wide, which limits kRows to 16.
    boxMask_.assign(size_t(w), 0);
    pickupMask_.assign(size_t(w), 0);
    // This value stays for a column without a free cell; the others get the middle of their
    // longest gap below.
    centre_.assign(size_t(w), 160);
    for (int c = 0; c < w; ++c) {
        int best = -1, bestLen = 0, run = 0;
        for (int r = 0; r < kRows && r < int(grid[size_t(c)].size()); ++r) {
            const GridInfo& g = grid[size_t(c)][size_t(r)];
            cells_[size_t(c)][size_t(r)] = {int8_t(g.ID), int8_t(g.FY)};
            if (g.ID == 1) boxMask_[size_t(c)] |= uint16_t(1u << r);
            if (g.ID == 2) pickupMask_[size_t(c)] |= uint16_t(1u << r);
            // Free gaps, counting pickups as free (they are meant to be flown into).
            if (g.ID == -1 || g.ID == 2) {
                ++run;
                // Strictly longer, so the upper of two equal gaps wins. A gap over rows 2 to 5
                // ends with best 2 and bestLen 4, which puts the centre at 4 * kGrid.
                if (run > bestLen) bestLen = run, best = r - run + 1;
            } else {
                run = 0;
            }
        }
        if (best >= 0) centre_[size_t(c)] = kGrid * (best + bestLen / 2.0);
    }
    for (int i = 0; i < 4; ++i) circle_[i] = circleBounds(flight::kHitRadius[i]);
}

FlightPlanner::State FlightPlanner::initial() const {
    State s;
    s.flight.y = game::kHeroStartY;
    // addX is the last column streamed in. The clamp keeps it inside a level narrower than the
    // screen.
    s.addX = std::min(Ground::GridWidth, columns() - 1);
    return s;
}

rt::Rect FlightPlanner::birdBox(const State& s) const {
    // The hit circle's parents all stand at the origin: its stage box is the bird's transform of
    // the circle's bounds.
    return (displayTransform(kHeroX, s.flight.y, s.flight.rotation) * rt::Matrix{})
        .applyToRect(circle_[s.heroState & 3]);
}

rt::Rect FlightPlanner::tileBox(double cameraX, int c, int r) const {
    // The road layer and its tiles are only translated, and the camera moves by whole pixels,
    // so the box the scroller computes through the layer's transform is exactly this one.
    return {kGrid * c - cameraX, double(kGrid * r), double(kGrid), double(kGrid)};
}

// Pulses are counted from time zero but ticks from startMs_, so the end time is first rounded up
// to a pulse and then to a tick. With a 16 ms frame, an end at 100 ms waits for the pulse at 112
// ms. The small 1e-9 keeps floating-point noise on an exact multiple from adding a whole pulse or
// tick.
int FlightPlanner::durationEndTick(int tick, double ms) const {
    // A duration timer ends on the first frame pulse at or after its time; the default skill is
    // in force from the first tick after that pulse.
    double end = tickTime(tick) + ms;
    double p = framePeriodMs_ > 0 ? framePeriodMs_ : 1000.0 / 60;
    double pulse = std::ceil(end / p - 1e-9) * p;
    int k = int(std::ceil((pulse - startMs_) / kTickMs - 1e-9));
    // step() looks at timers before anything else, so a timer set in this tick can end in the next
    // one at the earliest.
    return std::max(k, tick + 1);
}

// A durationEnd of -1 means no timer runs; without the reset, the old timer would fire again on
// every later tick.
void FlightPlanner::setDefault(State& s, bool horizon) const {
    enter(s, kFlightModes[horizon ? flight::kHorizon : flight::kNormal]);
    s.durationEnd = -1;
}

// Leaves durationEnd alone: each caller has to set it to match the mode.
void FlightPlanner::enter(State& s, const flight::FlightMode& m) {
    s.flight.setAttribute(m.fly, m.flyMax, m.fall, m.fallMax);
    s.heroState = m.heroState;
    s.step = m.step;
    s.crashMode = m.crashMode;
}

int FlightPlanner::sweepTicks() {
    return int(std::ceil(double(flight::kSweepMs) / kTickMs - 1e-9));
}

// The sweep in row 0 runs beside the flight mode with its own timer, so both can be in force at
// once. Crash and hide replace each other and restart the shared timer; a pickup of another row
// drops back to the normal mode.
void FlightPlanner::applySkill(State& s, int row, int tick) const {
    switch (row) {
        case 0:
            s.removeBox = true;
            s.sweepEnd = tick + sweepTicks();
            break;
        case flight::kCrash:
        case flight::kHide:
            enter(s, kFlightModes[row]);
            s.durationEnd = durationEndTick(tick, kFlightModes[row].durationMs);
            break;
        default:
            setDefault(s, false);
            break;
    }
}

// removed is a ring of 32 columns, so column 37 uses slot 5 and must overwrite what column 5 left
// there. During a sweep the new column arrives with its boxes already gone. addX jumps straight to
// c, so the camera may not cross more than one column in a tick.
void FlightPlanner::stream(State& s, int c) const {
    if (c == s.addX) return;
    if (c >= 0 && c < columns()) s.removed[c & 31] = s.removeBox ? boxMask_[size_t(c)] : 0;
    s.addX = c;
}

// Counts each burst as alive for the full kBurstWindow ticks. Ticks are stored in 16 bits, so a
// flight has to stay below 65536 of them.
int FlightPlanner::liveWorstCase(const State& s, int tick) const {
    int n = 0;
    for (int i = 0; i < s.burstCount; ++i) {
        int t = s.bursts[(s.burstHead + i) % (kMaxBursts + 8)];
        if (tick - t < kBurstWindow) ++n;
    }
    return n;
}

// Dropping the oldest cannot hide a death: bursts are added in tick order, so if the dropped one
// is still alive, all the newer ones are too, and they alone exceed kMaxBursts.
void FlightPlanner::addBurst(State& s, int tick) const {
    constexpr int cap = kMaxBursts + 8;
    if (s.burstCount < cap) {
        s.bursts[(s.burstHead + s.burstCount) % cap] = uint16_t(tick);
        ++s.burstCount;
    } else {
        s.bursts[s.burstHead] = uint16_t(tick);  // drop the oldest
        s.burstHead = int16_t((s.burstHead + 1) % cap);
    }
}

// Keeps the order of the real tick: timers, camera, new column, hits, then the bird. Hits
// therefore use the bird's height from the previous tick, and held first matters for the hits of
// the next one. A win or a death returns early, with the bird not moved.
FlightPlanner::TickEvents FlightPlanner::step(State& s, bool held, int tick) const {
    TickEvents ev;
    // Timers that fell due since the last tick.
    if (s.durationEnd >= 0 && tick >= s.durationEnd) setDefault(s, false);
    // Ending the sweep only stops further removals; boxes already marked in removed stay gone.
    if (s.sweepEnd >= 0 && tick >= s.sweepEnd) s.removeBox = false, s.sweepEnd = -1;

    // The scroller's tick.
    s.cameraX += s.step;
    int index = int(s.cameraX / kGrid);
    // Tested before streaming, so the win comes on the tick after the last column was streamed in,
    // and hits are no longer checked on that tick.
    if (s.addX >= columns() - 1) {
        ev.won = s.won = true;
        return ev;
    }
    if (index != s.preIndex) {
        s.preIndex = index;
        stream(s, index + Ground::GridWidth);
    }
    const int first = std::max(0, index - 1), last = std::min(s.addX, columns() - 1);
    if (s.removeBox)
        for (int c = first; c <= last; ++c) s.removed[c & 31] |= boxMask_[size_t(c)];

    rt::Rect bird = birdBox(s);
    // Only cells under the bird's box can touch it; visit them in the scroller's list order.
    // (wide enough for the crash circle at full tilt, which a pickup may switch on mid-pass)
    int c0 = std::max(first, int(std::floor((kHeroX - 32 + s.cameraX) / kGrid)));
    int c1 = std::min(last, int(std::floor((kHeroX + 32 + s.cameraX) / kGrid)));
    // The rows can be fixed for the whole pass because a pickup may change the bird's circle but
    // not its height.
    const int r0 = std::max(0, int(std::floor((s.flight.y - 32) / kGrid)));
    const int r1 = std::min(kRows - 1, int(std::floor((s.flight.y + 32) / kGrid)));
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            const Cell& cell = cells_[size_t(c)][size_t(r)];
            if (cell.id < 0) continue;
            const uint16_t bit = uint16_t(1u << r);
            if (s.removed[c & 31] & bit) continue;
            // Boxes were all cleared before the pass if a sweep was on, so this is reached only
            // when a pickup earlier in the same pass started one.
            if (cell.id == 1 && s.removeBox) {
                s.removed[c & 31] |= bit;
                continue;
            }
            if (!bird.intersects(tileBox(s.cameraX, c, r))) continue;
            // These tiles are not removed by a hit, so each one costs a feather on every tick it
            // overlaps the bird. With crashMode 2 a box matches no branch and is flown through.
            if (cell.id == 0 || (cell.id == 1 && s.crashMode == 0)) {
                // The limit is checked before the burst is added: with kMaxBursts alive the next
                // hit kills, even if the earlier ones came from this same pass.
                if (liveWorstCase(s, tick) >= kMaxBursts) {
                    ev.dead = true;
                    return ev;
                }
                addBurst(s, tick);
                ++s.feathers, ++ev.feathers;
            } else if (cell.id == 1 && s.crashMode == 1) {
                // Smashing costs no feather and cannot kill by itself, but its four bursts count
                // towards the limit for the next hit.
                for (int k = 0; k < 4; ++k) addBurst(s, tick);
                s.removed[c & 31] |= bit;
                ++s.smashed, ++ev.smashed;
            } else if (cell.id == 2) {
                applySkill(s, cell.fy, tick);
                s.removed[c & 31] |= bit;
                ++s.pickups, ++ev.pickups;
                // The skill acts on the tiles after this one (boxes before it in the list are swept
                // at the start of the next pass).
                bird = birdBox(s);
            }
        }
    }

    // The bird's tick.
    s.flight.tick(!held && !s.flight.forcesHold());
    return ev;
}

// Measures how far the bird is from the middle of the longest gap in the column 40 pixels ahead of
// it. It only breaks ties in Rank.
double FlightPlanner::heuristic(const State& s) const {
    int c = std::clamp(int((s.cameraX + kHeroX + 40) / kGrid), 0, columns() - 1);
    return std::abs(s.flight.y - centre_[size_t(c)]);
}

namespace {

// Smaller is better, field by field: one feather lost with no pickup beats two lost with five
// pickups. More pickups come first, then fewer live bursts, which leaves more room before a death.
struct Rank {
    int feathers, pickups, live;
    double h;
    bool operator<(const Rank& o) const {
        if (feathers != o.feathers) return feathers < o.feathers;
        if (pickups != o.pickups) return pickups > o.pickups;
        if (live != o.live) return live < o.live;
        return h < o.h;
    }
};

}  // namespace

// Depth d stands for absolute tick tick + d. At each depth every kept state is tried both released
// and held, the results are thinned to one per stratum and then to the beam, and the search ends
// when no state is left to extend.
FlightPlanner::Plan FlightPlanner::plan(const State& from, int tick) const {
    struct Node {
        State s;
        int32_t parent;
        uint8_t held;
        Rank rank;
    };
    // Strata: one state kept per (height band, speed band, mode), the best by rank. Keeping one
    // of each keeps the whole sky in play instead of a crowd of near-copies.
    constexpr int kYBands = 110, kSpeedBands = 40, kModes = 6;
    auto stratum = [](const State& s) {
        int yb = std::clamp(int(s.flight.y / 3), 0, kYBands - 1);
        int sb = std::clamp(int((s.flight.speed() + 10) / 0.5), 0, kSpeedBands - 1);
        int mode = s.crashMode + 3 * (s.removeBox ? 1 : 0);
        // Packs mode, height and speed into one index. At y 100, speed 2.3 and crashMode 1 during
        // a sweep, the bands are 33 and 24 and the mode is 4, giving (4 * 110 + 33) * 40 + 24 =
        // 18944.
        return (mode * kYBands + yb) * kSpeedBands + sb;
    };
    // Maps a stratum to its state's index in next, or -1. touched lists the used entries, so a new
    // depth resets those instead of all 26400.
    std::vector<int> slot(size_t(kYBands * kSpeedBands * kModes), -1);
    std::vector<int> touched;

    std::vector<Node> cur, next, kept;
    std::vector<int> order;
    cur.push_back({from, -1, 0, {from.feathers, from.pickups, 0, 0}});
    // Keeps just the parent index and the button for each state, so full States are held for the
    // current depth only. The dummy first entry makes trail[d] match depth d.
    std::vector<std::vector<std::pair<int32_t, uint8_t>>> trail;
    trail.push_back({{-1, 0}});

    bool found = false;
    Rank bestWin{};
    int winDepth = 0, winParent = -1;
    State winState;
    int deepest = 0;
    State lastAlive = from;

    for (int depth = 1; !cur.empty(); ++depth) {
        const int k = tick + depth;
        next.clear();
        for (int v : touched) slot[size_t(v)] = -1;
        touched.clear();
        for (int i = 0; i < int(cur.size()); ++i) {
            for (uint8_t held = 0; held < 2; ++held) {
                State ns = cur[size_t(i)].s;
                TickEvents ev = step(ns, held != 0, k);
                if (ev.dead) continue;
                Rank r{ns.feathers, ns.pickups, liveWorstCase(ns, k), heuristic(ns)};
                if (ev.won) {
                    // Wins are compared by feathers and pickups alone, so among equal wins the
                    // earliest found is kept.
                    Rank wr{r.feathers, r.pickups, 0, 0};
                    if (!found || wr < bestWin) {
                        found = true;
                        bestWin = wr;
                        winDepth = depth;
                        winParent = i;
                        winState = ns;
                    }
                    continue;
                }
                int key = stratum(ns);
                int& at = slot[size_t(key)];
                if (at < 0) {
                    at = int(next.size());
                    touched.push_back(key);
                    next.push_back({ns, i, held, r});
                } else if (r < next[size_t(at)].rank) {
                    next[size_t(at)] = {ns, i, held, r};
                }
            }
        }
        if (!next.empty()) {
            deepest = depth;
            lastAlive = next.front().s;
        }
        // Keep the best states, and none that cannot beat the best flight found so far.
        order.resize(next.size());
        std::iota(order.begin(), order.end(), 0);
        // nth_element only splits off the best opt_.beam states and leaves them unsorted, which
        // costs less than a full sort.
        if (int(order.size()) > opt_.beam) {
            std::nth_element(
                order.begin(), order.begin() + opt_.beam, order.end(),
                [&](int a, int b) { return next[size_t(a)].rank < next[size_t(b)].rank; });
            order.resize(size_t(opt_.beam));
        }
        if (found)
            order.erase(std::remove_if(order.begin(), order.end(),
                                       [&](int i) {
                                           const Rank& r = next[size_t(i)].rank;
                                           return !(Rank{r.feathers, r.pickups, 0, 0} < bestWin);
                                       }),
                        order.end());
        kept.clear();
        for (int i : order) kept.push_back(std::move(next[size_t(i)]));
        next.swap(kept);
        // Recorded only after the thinning, because the parent indices of the next depth refer to
        // positions in the kept list.
        trail.emplace_back();
        trail.back().reserve(next.size());
        for (auto& n : next) trail.back().push_back({n.parent, n.held});
        cur.swap(next);
    }

    Plan p;
    if (!found) {
        std::ostringstream os;
        int col = int((lastAlive.cameraX + kHeroX) / kGrid);
        // Lists the filled cells of the next column as row:id, so " 3:1" is a box in row 3.
        os << "no way through past tick " << (tick + deepest) << ": bird at column " << col
           << ", y " << lastAlive.flight.y << "; column " << col + 1 << " rows";
        if (col + 1 < columns())
            for (int r = 0; r < kRows; ++r)
                if (cells_[size_t(col + 1)][size_t(r)].id >= 0)
                    os << ' ' << r << ':' << int(cells_[size_t(col + 1)][size_t(r)].id);
        p.failure = os.str();
        return p;
    }
    p.found = true;
    p.feathers = winState.feathers;
    p.pickups = winState.pickups;
    p.smashed = winState.smashed;
    p.ticks = tick + winDepth;
    // Indexed by absolute tick. From tick 10 with a win at depth 5 there are 16 entries, of which
    // 14 down to 11 are filled by following the parents back. The last stays 0, since the winning
    // tick returns before the button is used.
    p.held.assign(size_t(tick + winDepth + 1), 0);
    int idx = winParent;
    for (int d = winDepth - 1; d >= 1; --d) {
        const auto& e = trail[size_t(d)][size_t(idx)];
        p.held[size_t(tick + d)] = e.second;
        idx = e.first;
    }
    return p;
}

// Takes position, mode, camera and tiles from the real objects. Timer ends, burst times and totals
// come from tracked, which fly() keeps up to date from what it observes.
FlightPlanner::State FlightPlanner::fromReal(const Ground& g, const Hero& h, const GroundOwner& o,
                                             const State& tracked) const {
    State s = tracked;
    s.flight = h.flight();
    s.flight.y = h.y();
    s.flight.rotation = h.rotation();
    s.heroState = h.state();
    s.cameraX = g.cameraX;
    s.preIndex = int(g.cameraX / kGrid);
    s.addX = g.Add_X();
    s.step = o.step;
    s.crashMode = g.crashMode;
    s.removeBox = g.removeBox;
    // A mode or sweep that is over in the game must not leave its timer behind, or step() would
    // act on it later.
    if (s.crashMode == 0) s.durationEnd = -1;
    if (!s.removeBox) s.sweepEnd = -1;
    // Boxes and pickups of the streamed columns that are no longer there.
    uint16_t present[32] = {};
    for (const auto& t : g.roads()) {
        int c = int(std::lround(t->x() / kGrid)), r = int(std::lround(t->y() / kGrid));
        if (r >= 0 && r < kRows) present[c & 31] |= uint16_t(1u << r);
    }
    // Whatever the grid had but the road layer lacks is marked removed: boxes and pickups in rows
    // 1 and 2 with only row 1 present leave the bit of row 2. Tiles with id 0 are in neither mask
    // and are never marked.
    for (int c = std::max(0, s.preIndex - 2); c <= s.addX && c < columns(); ++c)
        s.removed[c & 31] =
            uint16_t((boxMask_[size_t(c)] | pickupMask_[size_t(c)]) & ~present[c & 31]);
    return s;
}

FlightPlanner::Report FlightPlanner::fly(Ground& g, Hero& h, GroundOwner& o,
                                         rt::EventLoop& loop) const {
    struct Own : Ticker {
        Ground& g;
        Hero& h;
        GroundOwner& o;
        rt::EventLoop& loop;
        Own(Ground& g, Hero& h, GroundOwner& o, rt::EventLoop& loop)
            : g(g), h(h), o(o), loop(loop) {}
        // Sets the button and then runs the loop, so timers that fall due act before the tick, as
        // they do in step().
        void before(bool held) override {
            h.heroFall = !held;
            loop.advance(kTickMs);
        }
        void tick() override {
            g.updateEffect();
            g.moveCamera(o.step, 0);
            h.update();
        }
    } own(g, h, o, loop);
    return fly(g, h, o, own);
}

FlightPlanner::Report FlightPlanner::fly(Ground& g, Hero& h, GroundOwner& o, Ticker& ticker) const {
    Report rep;
    bool won = false, lost = false;
    rt::ScopedConnection onWin = g.on(Ground::WIN_GAME, [&](rt::Event&) { won = true; });
    rt::ScopedConnection onLose = g.on(Ground::GAME_OVER, [&](rt::Event&) { lost = true; });

    State tracked = fromReal(g, h, o, State{});
    // Bursts still alive from before (an earlier run) count as if made now.
    for (int i = Booms::liveCount(); i > 0; --i) addBurst(tracked, 0);
    Plan p = plan(tracked, 0);
    if (!p.found) {
        rep.failure = p.failure;
        return rep;
    }
    State predicted = tracked;

    struct Pick {
        const GameMapBase* tile;
        int c, r, row;
    };
    std::vector<Pick> picks;
    const int limit = 4 * columns() * kGrid;  // far more ticks than any flight needs
    for (int k = 1; k <= limit && !won && !lost; ++k) {
        const bool held = size_t(k) < p.held.size() && p.held[size_t(k)] != 0;
        ticker.before(held);

        picks.clear();
        for (const auto& t : g.roads())
            if (t->ValueID() == 2)
                picks.push_back({t.get(), int(std::lround(t->x() / kGrid)),
                                 int(std::lround(t->y() / kGrid)), t->FeatureID().y});
        const int before = Booms::liveCount();
        const int scoreBefore = o.LevelScore();
        ticker.tick();
        const int made = Booms::liveCount() - before;
        rep.maxLive = std::max(rep.maxLive, Booms::liveCount());
        rep.ticks = k;

        const int smashed = (o.LevelScore() - scoreBefore) / 10;
        const int feathers = lost ? std::max(0, made - 4 * smashed - 20) : made - 4 * smashed;
        rep.smashed += smashed;
        rep.feathers += feathers;
        if (feathers > 0 || lost)
            rep.maxLiveAtDamage = std::max(rep.maxLiveAtDamage, before + std::max(0, made - 1));
        int taken = 0;
        for (const Pick& pk : picks) {
            bool still = false;
            for (const auto& t : g.roads()) still = still || t.get() == pk.tile;
            if (still || kGrid * pk.c - g.cameraX < -kGrid) continue;  // there, or culled
            ++taken;
            rep.pickupCells.push_back({pk.c, pk.r});
            switch (pk.row) {
                case 0:
                    tracked.sweepEnd = k + sweepTicks();
                    break;
                case flight::kCrash:
                case flight::kHide:
                    tracked.durationEnd = durationEndTick(k, kFlightModes[pk.row].durationMs);
                    break;
                default:
                    tracked.durationEnd = -1;
                    break;
            }
        }
        rep.pickups += taken;
        for (int i = 0; i < made; ++i) addBurst(tracked, k);
        tracked.feathers += feathers;
        tracked.pickups += taken;
        tracked.smashed += smashed;
        if (won || lost) break;

        TickEvents ev = step(predicted, held, k);
        const bool same = !ev.dead && !ev.won && ev.feathers == feathers && ev.smashed == smashed &&
                          ev.pickups == taken && predicted.flight.y == h.y() &&
                          predicted.flight.stepY == h.flight().stepY &&
                          predicted.flight.rotation == h.rotation() &&
                          predicted.cameraX == g.cameraX && predicted.step == o.step &&
                          predicted.crashMode == g.crashMode && predicted.removeBox == g.removeBox;
        if (!same) {
            // The real flight parted from the prediction: plan the rest from where it really is.
            ++rep.replans;
            predicted = fromReal(g, h, o, tracked);
            p = plan(predicted, k);
            if (!p.found) {
                rep.failure = p.failure;
                break;
            }
        }
    }
    rep.won = won;
    rep.lost = lost;
    if (lost && rep.failure.empty())
        rep.failure = "the bird burst at tick " + std::to_string(rep.ticks);
    return rep;
}
