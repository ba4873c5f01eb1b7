#include "runtime/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/EventLoop.hpp"
#include "runtime/Scoped.hpp"

namespace rt {

namespace Ease {
double linear(double t) { return t; }
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }
double bounceOut(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
}  // namespace Ease

struct Tween::State {
    const void* target = nullptr;
    // Whole microseconds, on the loop's own clock: a tween of the same length ends on the same
    // frame wherever on the clock it starts (sums of floating milliseconds do not).
    int64_t durationUs = 0, delayUs = 0;
    std::vector<TweenProp> props;
    std::vector<double> from;
    EaseFn easeFn = Ease::easeOut;
    std::function<void()> onComplete;
    int64_t elapsedUs = 0;
    int64_t lastUs = 0;
    bool timed = false;  // lastUs is set
    bool started = false;
    bool paused = false;
    bool finished = false;  // completed or killed
};

namespace {

struct Registry {
    std::vector<std::shared_ptr<Tween::State>> active;  // in the order they were made
    EventLoop* loop = nullptr;
    ScopedPulse pulse;
};

// Never destroyed, so loops and objects destroyed at exit may still reach it.
Registry& reg() {
    static Registry* r = new Registry;
    return *r;
}

void removeState(const std::shared_ptr<Tween::State>& s) {
    auto& a = reg().active;
    a.erase(std::remove(a.begin(), a.end(), s), a.end());
}

// A starting tween takes its properties over from the running tweens of its target, so the
// newest one decides where the property ends (a fade-in started during a fade-out wins).
void takeOver(const std::shared_ptr<Tween::State>& s) {
    auto snapshot = reg().active;
    for (auto& o : snapshot) {
        if (o == s || o->target != s->target || !o->started || o->finished || o->props.empty())
            continue;
        bool changed = false;
        for (size_t i = o->props.size(); i-- > 0;) {
            const std::string& k = o->props[i].key;
            if (k.empty()) continue;
            for (auto& mine : s->props)
                if (mine.key == k) {
                    o->props.erase(o->props.begin() + i);
                    if (i < o->from.size()) o->from.erase(o->from.begin() + i);
                    changed = true;
                    break;
                }
        }
        if (changed && o->props.empty()) {
            o->finished = true;
            o->onComplete = nullptr;
            removeState(o);
        }
    }
}

int64_t toMicros(double seconds) {
    return std::isfinite(seconds) ? std::llround(std::max(seconds, 0.0) * 1e6) : 0;
}

int64_t loopNow() { return reg().loop ? reg().loop->nowMicros() : 0; }

// Moves a tween to now; true when it has reached its end (completed by the caller).
bool step(const std::shared_ptr<Tween::State>& s, int64_t now) {
    if (s->finished || s->paused) return false;
    if (!s->timed) {
        s->timed = true;
        s->lastUs = now;
    }
    s->elapsedUs += std::max<int64_t>(0, now - s->lastUs);
    s->lastUs = now;
    if (s->elapsedUs < s->delayUs) return false;
    if (!s->started) {
        s->started = true;
        takeOver(s);
        s->from.clear();
        for (auto& p : s->props) s->from.push_back(p.get ? p.get() : 0.0);
    }
    if (s->elapsedUs - s->delayUs >= s->durationUs) return true;
    double t = double(s->elapsedUs - s->delayUs) / double(s->durationUs);
    double e = s->easeFn ? s->easeFn(t) : t;
    for (size_t i = 0; i < s->props.size(); ++i)
        if (s->props[i].set) s->props[i].set(s->from[i] + (s->props[i].to - s->from[i]) * e);
    return false;
}

void complete(const std::shared_ptr<Tween::State>& s) {
    if (s->finished) return;  // killed by an earlier completion
    s->finished = true;
    removeState(s);
    for (auto& p : s->props)
        if (p.set) p.set(p.to);
    if (s->onComplete) {
        auto fn = std::move(s->onComplete);
        fn();
    }
}

void pulse() {
    const int64_t now = loopNow();
    auto snapshot = reg().active;  // tweens made during this pulse start on the next one
    std::vector<std::shared_ptr<Tween::State>> ending;
    for (auto& s : snapshot)
        if (step(s, now)) ending.push_back(s);
    // Completions in the order the tweens reached their ends (the one furthest past its end
    // first), ties in the order they were made.
    auto overshoot = [](const std::shared_ptr<Tween::State>& s) {
        return s->elapsedUs - s->delayUs - s->durationUs;
    };
    std::stable_sort(ending.begin(), ending.end(),
                     [&](auto& a, auto& b) { return overshoot(a) > overshoot(b); });
    for (auto& s : ending) complete(s);
}

}  // namespace

Tween Tween::to(const void* target, double seconds, std::vector<TweenProp> props) {
    auto s = std::make_shared<State>();
    s->target = target;
    s->durationUs = toMicros(seconds);
    s->props = std::move(props);
    if (reg().loop) {
        s->timed = true;
        s->lastUs = loopNow();
    }
    reg().active.push_back(s);
    return Tween(s);
}

Tween& Tween::delay(double seconds) {
    if (state_ && !state_->started) state_->delayUs = toMicros(seconds);
    return *this;
}

Tween& Tween::ease(EaseFn fn) {
    if (state_) state_->easeFn = fn ? fn : Ease::easeOut;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (state_ && !state_->finished) state_->onComplete = std::move(fn);
    return *this;
}

void Tween::kill() {
    if (!state_ || state_->finished) return;
    state_->finished = true;
    state_->onComplete = nullptr;
    removeState(state_);
}

void Tween::killTweensOf(const void* target) {
    auto snapshot = reg().active;
    for (auto& s : snapshot)
        if (s->target == target) Tween(s).kill();
}

void Tween::pauseTweensOf(const void* target) {
    const int64_t now = loopNow();
    for (auto& s : reg().active)
        if (s->target == target && !s->paused) {
            // The time run since the last pulse counts: resuming restarts the clock from then,
            // so without it every pause would lengthen the tween by up to one frame.
            if (reg().loop && s->timed && !s->finished) {
                s->elapsedUs += std::max<int64_t>(0, now - s->lastUs);
                s->lastUs = now;
            }
            s->paused = true;
        }
}

void Tween::resumeTweensOf(const void* target) {
    const int64_t now = loopNow();
    for (auto& s : reg().active)
        if (s->target == target && s->paused) {
            s->paused = false;
            // The paused stretch does not count: the clock restarts from now.
            s->timed = reg().loop != nullptr;
            s->lastUs = now;
        }
}

int Tween::countOf(const void* target) {
    int n = 0;
    for (auto& s : reg().active)
        if (s->target == target) ++n;
    return n;
}

int Tween::count() { return int(reg().active.size()); }

void Tween::killAll() {
    // Taken out first: releasing a callback may destroy objects that kill their own tweens.
    auto all = std::move(reg().active);
    reg().active.clear();
    for (auto& s : all) {
        s->finished = true;
        s->onComplete = nullptr;
    }
}

EventLoop* Tween::attachedLoop() { return reg().loop; }

void Tween::attach(EventLoop* loop) {
    auto& r = reg();
    // The registry is never destroyed: a loop detached (or replaced) ends its pulse here.
    r.pulse.remove();
    r.loop = loop;
    if (loop) {
        const int64_t now = loop->nowMicros();
        // Tweens already running count their time on the new clock from now.
        for (auto& s : r.active) {
            s->timed = true;
            s->lastUs = now;
        }
        r.pulse = loop->onFrame([](double) { pulse(); });
    }
}

}  // namespace rt
