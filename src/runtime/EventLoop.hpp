#pragma once
// One loop, one thread. Its clock is real (steady clock) or virtual (moves only when advanced).
// Everything due is delivered one at a time in time order; ties in scheduling order.

#include <cstdint>
#include <functional>
#include <memory>

namespace rt {

class EventLoop;

// A pending one-shot call. cancel() is idempotent; a cancelled or finished call never runs.
class DelayedCall {
  public:
    DelayedCall() = default;
    void cancel();
    bool pending() const;
    // When it falls due, in whole microseconds on the loop's clock (0 when not pending).
    int64_t dueMicros() const;
    struct Entry;  // opaque: the loop's record of one pending call

  private:
    friend class EventLoop;
    std::weak_ptr<Entry> entry_;
};

// A repeating timer with a period in ms. Ticks come at
// start + k * period; a timer that fell far behind (a stall) skips the missed periods and
// delivers one tick, instead of a burst.
class Timer {
  public:
    Timer(EventLoop& loop, double periodMs, std::function<void()> onTick);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    void start();  // from now; does nothing while running
    // Restarts it with its next tick at dueMs on the loop's clock (a replay puts the ticks back
    // in the phase they had), then one every period.
    void startAt(double dueMs);
    // When the next tick is due (ms on the loop's clock); meaningless while stopped.
    double nextDue() const { return due_; }
    void stop();
    bool running() const;
    double period() const { return periodMs_; }

  private:
    EventLoop& loop_;
    double periodMs_;
    // Shared, so a handler that destroys its timer finishes running safely.
    std::shared_ptr<std::function<void()>> onTickShared_;
    DelayedCall next_;
    double due_ = 0;
    void arm();
    void fire();
};

class EventLoop {
  public:
    enum class ClockKind { Real, Virtual };
    explicit EventLoop(ClockKind kind);
    ~EventLoop();

    ClockKind clockKind() const { return kind_; }
    // Milliseconds since the loop was made. The virtual clock counts whole microseconds, so a
    // run of advances lands exactly on their sum (each step rounded to the microsecond).
    double now() const;
    // The same in whole microseconds.
    int64_t nowMicros() const;

    // One-shot call after ms (0: at the next turn, after what is already due).
    DelayedCall callLater(double ms, std::function<void()> fn);
    // One-shot call at a time on this loop's clock (a time already past: at the next turn).
    DelayedCall callAt(double dueMs, std::function<void()> fn);

    // The per-frame pulse (60 per second unless the backend says otherwise). Listeners run in
    // the order added; the handle removes one.
    struct PulseHandle {
        void remove();
        bool active() const;
        std::weak_ptr<std::function<void(double)>> fn;
        std::weak_ptr<bool> alive;  // cleared by remove(); the loop drops the listener later
    };
    PulseHandle onFrame(std::function<void(double nowMs)> fn);
    double framePeriod() const { return framePeriodMs_; }
    // When the next frame pulse is due (ms on the loop's clock, unrounded: the pulses lie on a
    // grid of the period, each delivered at its whole microsecond).
    double nextFrameDue() const;
    // Moves the pulse grid so the next pulse falls at dueMs (a replay puts the frames back in
    // the phase they had when its run began).
    void rephaseFrames(double dueMs);
    void setFramePeriod(double ms) { framePeriodMs_ = ms; }

    // Pollers run on every turn of the loop (downloads use one to pump their transfers); they
    // must not block.
    PulseHandle addPoller(std::function<void(double nowMs)> fn);

    // Virtual clock: move the clock forward by ms (rounded to the microsecond), delivering
    // everything that falls due on the way (delayed calls, timer ticks, frame pulses), in time
    // order. Pollers run at every step.
    void advance(double ms);
    // Virtual clock: move the clock forward by ms without delivering anything, as if the thread
    // had been blocked; the next advance() or runDue() delivers what fell due (a stall).
    void stall(double ms);

    // Real clock: deliver whatever is due now (pollers included) and return the time in ms
    // until the next thing is due (or a large number when nothing is).
    double runDue();

    // Runs the pollers once (the headless driver's settle uses it while the clock stands still).
    void poll();

    // A request to leave the loop (the game's exit).
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    struct Impl;
    void armFrame(double dueMs);
    void framePulse();
    void runPollers();
    bool runNext(int64_t limitMicros, bool moveClock);
    std::unique_ptr<Impl> impl_;
    ClockKind kind_;
    double framePeriodMs_ = 1000.0 / 60.0;
    bool quit_ = false;
};

}  // namespace rt
