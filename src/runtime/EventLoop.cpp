#include "runtime/EventLoop.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <queue>
#include <vector>

#include "runtime/DisplayObject.hpp"
#include "runtime/Tween.hpp"

namespace rt {

struct DelayedCall::Entry {
    int64_t due = 0;  // microseconds on the loop's clock
    uint64_t seq = 0;
    std::function<void()> fn;
    bool cancelled = false;
    // Set just before the function runs, so pending() is already false inside the call.
    bool done = false;
};

namespace {

using EntryPtr = std::shared_ptr<DelayedCall::Entry>;

// Far beyond any run (about 290,000 years), yet far from overflowing when added to.
constexpr int64_t kFarMicros = int64_t(1) << 53;

// Milliseconds to whole microseconds: the clock counts in integers, so sums of steps are exact.
int64_t toMicros(double ms) {
    if (std::isnan(ms)) return 0;
    // A frame of 1000/60 ms becomes 16667 microseconds. The clamps below come before the cast,
    // because converting an out-of-range double to an integer is undefined.
    double us = std::round(ms * 1000.0);
    if (us >= double(kFarMicros)) return kFarMicros;
    if (us <= -double(kFarMicros)) return -kFarMicros;
    return int64_t(us);
}

// priority_queue keeps its greatest element on top, so the comparison is reversed to bring up the
// earliest. With equal due times the lower seq wins: of seq 3 and seq 7, 3 runs first.
struct Later {
    bool operator()(const EntryPtr& a, const EntryPtr& b) const {
        return a->due != b->due ? a->due > b->due : a->seq > b->seq;
    }
};

// Copies share the same flag, so a removal through a PulseHandle is seen in a snapshot too.
struct Listener {
    std::shared_ptr<std::function<void(double)>> fn;
    std::shared_ptr<bool> alive;
};

EventLoop::PulseHandle addListener(std::vector<Listener>& list, std::function<void(double)> fn) {
    Listener l{std::make_shared<std::function<void(double)>>(std::move(fn)),
               std::make_shared<bool>(true)};
    list.push_back(l);
    EventLoop::PulseHandle h;
    h.fn = l.fn;
    h.alive = l.alive;
    return h;
}

// Runs every live listener of a snapshot; listeners removed on the way are skipped and pruned.
void runListeners(std::vector<Listener>& list, double now) {
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const Listener& l) { return !*l.alive; }),
        list.end());
    // A listener may add others while running, which could reallocate the list under the loop.
    // Those added wait for the next run.
    auto snapshot = list;
    for (auto& l : snapshot)
        if (*l.alive && *l.fn) (*l.fn)(now);
}

}  // namespace

void DelayedCall::cancel() {
    if (auto e = entry_.lock()) {
        e->cancelled = true;
        if (!e->done) {
            // The entry stays queued until it reaches the top, so its captures are released here
            // rather than at the due time.
            auto fn = std::move(e->fn);  // release what the call holds
            e->fn = nullptr;
        }
    }
}

bool DelayedCall::pending() const {
    auto e = entry_.lock();
    return e && !e->cancelled && !e->done;
}

int64_t DelayedCall::dueMicros() const {
    auto e = entry_.lock();
    return e && !e->cancelled && !e->done ? e->due : 0;
}

void EventLoop::PulseHandle::remove() {
    if (auto a = alive.lock()) *a = false;
}

bool EventLoop::PulseHandle::active() const {
    auto a = alive.lock();
    return a && *a;
}

struct EventLoop::Impl {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int64_t virtualNow = 0;  // microseconds
    uint64_t seq = 0;
    std::priority_queue<EntryPtr, std::vector<EntryPtr>, Later> queue;
    std::vector<Listener> frames, pollers;
    DelayedCall frameCall;
    // The unrounded due time in ms. Only queue entries are rounded, so errors do not add up: the
    // second frame is due at 33333 microseconds, not at 2 * 16667 = 33334.
    double frameDue = 0;
};

EventLoop::EventLoop(ClockKind kind) : impl_(std::make_unique<Impl>()), kind_(kind) {
    armFrame(framePeriodMs_);
}

EventLoop::~EventLoop() {
    // Tweens must not keep running on a loop that is gone.
    if (Tween::attachedLoop() == this) Tween::attach(nullptr);
}

double EventLoop::now() const {
    if (kind_ == ClockKind::Virtual) return double(impl_->virtualNow) / 1000.0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     impl_->start)
        .count();
}

int64_t EventLoop::nowMicros() const {
    if (kind_ == ClockKind::Virtual) return impl_->virtualNow;
    return toMicros(now());
}

DelayedCall EventLoop::callAt(double dueMs, std::function<void()> fn) {
    auto e = std::make_shared<DelayedCall::Entry>();
    int64_t nowUs = nowMicros();
    // A past time becomes now, so a late request cannot overtake calls already due: at 50 ms,
    // callAt(10) is queued for 50 ms, behind earlier entries for that time.
    e->due = std::isfinite(dueMs) ? std::max(toMicros(dueMs), nowUs) : nowUs;
    e->seq = impl_->seq++;
    e->fn = std::move(fn);
    impl_->queue.push(e);
    DelayedCall c;
    c.entry_ = e;
    return c;
}

DelayedCall EventLoop::callLater(double ms, std::function<void()> fn) {
    return callAt(now() + (std::isfinite(ms) ? std::max(ms, 0.0) : 0.0), std::move(fn));
}

EventLoop::PulseHandle EventLoop::onFrame(std::function<void(double)> fn) {
    return addListener(impl_->frames, std::move(fn));
}

EventLoop::PulseHandle EventLoop::addPoller(std::function<void(double)> fn) {
    return addListener(impl_->pollers, std::move(fn));
}

void EventLoop::armFrame(double dueMs) {
    impl_->frameDue = dueMs;
    impl_->frameCall = callAt(dueMs, [this] { framePulse(); });
}

double EventLoop::nextFrameDue() const { return impl_->frameDue; }

void EventLoop::rephaseFrames(double dueMs) {
    impl_->frameCall.cancel();
    armFrame(std::max(dueMs, now()));
}

void EventLoop::framePulse() {
    // The lower bound keeps a zero or negative period from breaking the division and making the
    // loop below endless.
    double t = now(), period = std::max(framePeriodMs_, 0.1);
    double due = impl_->frameDue;
    // After a stall the missed frames are dropped: one pulse now, the next on the grid.
    if (t - due >= period) due += std::floor((t - due) / period) * period;
    // With a period of 10, a pulse due at 20 but run at 57 moves due to 50, so the next pulse
    // comes at 60.
    double next = due + period;
    while (next <= t) next += period;
    // Armed before the listeners run, so a call they schedule for the very time of the next pulse
    // comes after it.
    armFrame(next);
    runListeners(impl_->frames, t);
    FrameEvent e(t);
    DisplayObject::broadcast(e);
}

void EventLoop::runPollers() { runListeners(impl_->pollers, now()); }

void EventLoop::poll() { runPollers(); }

// Delivers the earliest pending call due at or before limit; false when there is none.
bool EventLoop::runNext(int64_t limit, bool moveClock) {
    auto& q = impl_->queue;
    while (!q.empty() && q.top()->cancelled) q.pop();
    if (q.empty() || q.top()->due > limit) return false;
    EntryPtr e = q.top();
    q.pop();
    // The clock only moves forward: after a stall to 100 ms, a call that was due at 40 runs with
    // now() at 100.
    if (moveClock && e->due > impl_->virtualNow) impl_->virtualNow = e->due;
    e->done = true;
    // Moved to a local so that the running function outlives anything it does to its own handle or
    // entry.
    auto fn = std::move(e->fn);
    e->fn = nullptr;
    if (fn) fn();
    return true;
}

void EventLoop::advance(double ms) {
    if (kind_ != ClockKind::Virtual) {
        std::fprintf(stderr, "EventLoop: advance() needs the virtual clock; ignored\n");
        return;
    }
    // A negative or non-finite step counts as 0, which still delivers what is already due and runs
    // the pollers.
    int64_t step = std::isfinite(ms) ? std::max<int64_t>(toMicros(ms), 0) : 0;
    int64_t target = std::min(impl_->virtualNow + step, kFarMicros);
    while (runNext(target, true)) runPollers();
    // A handler may itself have moved the clock past the target, for example with stall(); it must
    // not be set back.
    impl_->virtualNow = std::max(impl_->virtualNow, target);
    runPollers();
}

void EventLoop::stall(double ms) {
    if (kind_ != ClockKind::Virtual) return;
    if (std::isfinite(ms) && ms > 0)
        impl_->virtualNow = std::min(impl_->virtualNow + toMicros(ms), kFarMicros);
}

double EventLoop::runDue() {
    runPollers();
    // Taken once, so on the real clock calls that become due while handlers run are left for the
    // next turn.
    int64_t limit = nowMicros();
    while (runNext(limit, false)) {
    }
    auto& q = impl_->queue;
    while (!q.empty() && q.top()->cancelled) q.pop();
    if (q.empty()) return 1e9;
    // Cancelled entries were dropped first, so the wait is measured to a call that will really
    // run.
    return std::max(0.0, double(q.top()->due - nowMicros()) / 1000.0);
}

// ---- Timer

Timer::Timer(EventLoop& loop, double periodMs, std::function<void()> onTick)
    : loop_(loop),
      periodMs_(std::isfinite(periodMs) && periodMs > 0 ? periodMs : 1),
      onTickShared_(std::make_shared<std::function<void()>>(std::move(onTick))) {}

// The queued call captures this, so it must not outlive the timer.
Timer::~Timer() { next_.cancel(); }

void Timer::start() {
    if (running()) return;
    due_ = loop_.now();
    arm();
}

void Timer::startAt(double dueMs) {
    next_.cancel();
    due_ = std::max(dueMs, loop_.now()) - periodMs_;
    arm();
}

void Timer::stop() { next_.cancel(); }

bool Timer::running() const { return next_.pending(); }

void Timer::arm() {
    // Steps from the previous due time, not from now, so a late tick does not shift the later
    // ones.
    due_ += periodMs_;
    next_ = loop_.callAt(due_, [this] { fire(); });
}

void Timer::fire() {
    // With a period of 100, a tick due at 300 but run at 470 moves due_ to 400, and arm() then
    // sets 500.
    double t = loop_.now();
    // Fell a whole period or more behind: skip the missed ticks, deliver this one only.
    if (t - due_ >= periodMs_) due_ += std::floor((t - due_) / periodMs_) * periodMs_;
    while (due_ + periodMs_ <= t) due_ += periodMs_;
    arm();  // before the tick, so the handler may stop or destroy the timer
    // Holds the function while it runs, as the tick may destroy this timer; no member is used
    // after the call.
    auto h = onTickShared_;
    if (*h) (*h)();
}

}  // namespace rt
