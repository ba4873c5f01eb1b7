// The event loop on its virtual clock: order, ties, cancel, timers, stalls, frames, pollers.
#include <gtest/gtest.h>

#include "runtime/Clip.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/EventLoop.hpp"

using namespace rt;

TEST(CoreLoop, DeliversInTimeOrderTiesInSchedulingOrderWithNowAtDueTime) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    std::vector<std::string> log;
    auto rec = [&](std::string s) {
        return [&log, &loop, s] { log.push_back(s + "@" + std::to_string(int(loop.now()))); };
    };
    loop.callLater(50, rec("b"));
    loop.callLater(20, rec("a"));
    loop.callLater(50, rec("c"));  // same time as b, scheduled after it
    Timer t(loop, 30, rec("tick"));
    t.start();
    loop.callLater(30, rec("d"));  // same time as the first tick, scheduled after the start
    loop.callLater(10, [&] { loop.callLater(0, rec("zero")); });
    loop.advance(70);
    EXPECT_EQ(log, (std::vector<std::string>{"zero@10", "a@20", "tick@30", "d@30", "b@50", "c@50",
                                             "tick@60"}));
    EXPECT_DOUBLE_EQ(loop.now(), 70);
}

TEST(CoreLoop, CancelledCallsNeverRun) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    int ran = 0;
    DelayedCall later = loop.callLater(100, [&] { ran += 100; });
    DelayedCall soon = loop.callLater(10, [&] {
        ran += 1;
        later.cancel();  // from inside another call
    });
    EXPECT_TRUE(later.pending());
    loop.advance(200);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(later.pending());
    EXPECT_FALSE(soon.pending());
    soon.cancel();  // after it ran: nothing
    DelayedCall none;
    none.cancel();
    EXPECT_FALSE(none.pending());
}

TEST(CoreLoop, TimerTicksOnItsGridAndStopsAndRestarts) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    std::vector<int> at;
    Timer t(loop, 30, [&] { at.push_back(int(loop.now())); });
    loop.advance(5);
    t.start();
    t.start();  // running already: no second chain
    loop.advance(65);
    EXPECT_EQ(at, (std::vector<int>{35, 65}));
    t.stop();
    EXPECT_FALSE(t.running());
    loop.advance(100);
    EXPECT_EQ(at.size(), 2u);
    t.start();  // the first tick one period after the start
    loop.advance(31);
    EXPECT_EQ(at.back(), 200);
}

TEST(CoreLoop, TimerStoppedOrDestroyedInItsTickDoesNotTickAgain) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    int n = 0;
    Timer* self = nullptr;
    Timer t(loop, 10, [&] {
        if (++n == 2) self->stop();
    });
    self = &t;
    t.start();
    loop.advance(100);
    EXPECT_EQ(n, 2);

    int m = 0;
    std::unique_ptr<Timer> owned;
    owned = std::make_unique<Timer>(loop, 10, [&] {
        ++m;
        owned.reset();
    });
    owned->start();
    loop.advance(100);
    EXPECT_EQ(m, 1);
}

TEST(CoreLoop, StalledTimerFiresOnceThenKeepsItsGrid) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    std::vector<int> at;
    Timer t(loop, 30, [&] { at.push_back(int(loop.now())); });
    t.start();
    loop.advance(30);
    loop.stall(1000);  // the thread was blocked for a second
    loop.runDue();
    EXPECT_EQ(at, (std::vector<int>{30, 1030}));
    loop.advance(40);
    EXPECT_EQ(at, (std::vector<int>{30, 1030, 1050}));  // back on start + k * period
}

TEST(CoreLoop, FramePulseAndEnterFrameAndPollers) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    int frames = 0, enter = 0, polls = 0;
    auto h = loop.onFrame([&](double) { ++frames; });
    Container offStage;
    offStage.on(events::ENTER_FRAME, [&](Event&) { ++enter; });
    auto p = loop.addPoller([&](double) { ++polls; });
    loop.advance(1000);
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(enter, 60);
    EXPECT_GE(polls, 60);
    h.remove();
    p.remove();
    int before = polls;
    loop.advance(100);
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(polls, before);
    loop.stall(5000);  // missed frames are dropped, not replayed
    loop.runDue();
    EXPECT_EQ(enter, 60 + 6 + 1);
}

TEST(CoreLoop, ClipPlaysAtItsOwnRateAndCanStopOnItsLastFrame) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    std::vector<std::shared_ptr<Picture>> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(Picture::create(1, 1));
    auto clip = make<Clip>(frames, 20);  // a frame every 50 ms; plays when made, on stage or not
    std::vector<int> shown;
    clip->onFrame = [&] {
        shown.push_back(clip->currentFrame());
        if (clip->currentFrame() == clip->totalFrames()) clip->stop();
    };
    loop.advance(1000);
    EXPECT_EQ(shown, (std::vector<int>{2, 3}));
    EXPECT_FALSE(clip->isPlaying());
    clip->gotoAndPlay(1);
    loop.advance(200);
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 2, 3}));
}

TEST(CoreLoop, VirtualClockIsExactOverManySteps) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    for (int i = 0; i < 30000; ++i) loop.advance(30);
    EXPECT_EQ(loop.now(), 900000.0);
    for (int i = 0; i < 1000; ++i) loop.advance(0.1);
    EXPECT_EQ(loop.now(), 900100.0);
    EXPECT_EQ(loop.nowMicros(), 900100000);
    // A call due between two steps still runs at its own time.
    double at = -1;
    loop.callLater(0.25, [&] { at = loop.now(); });
    loop.advance(1);
    EXPECT_EQ(at, 900100.25);
}
