// Listeners that end themselves: a scoped connection and a scoped frame pulse end with their
// scope, on reassignment and on remove(), and live on when released.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/Scoped.hpp"

using namespace rt;

namespace {
void fire(EventDispatcher& d) {
    Event e("ping");
    d.dispatch(e);
}
}  // namespace

TEST(CoreScoped, AConnectionEndsWithItsScopeItsReassignmentAndRemove) {
    EventDispatcher d;
    int a = 0, b = 0;
    {
        ScopedConnection held = d.on("ping", [&](Event&) { ++a; });
        EXPECT_TRUE(held.connected());
        fire(d);
    }
    fire(d);
    EXPECT_EQ(a, 1) << "ended with its scope";

    ScopedConnection held = d.on("ping", [&](Event&) { ++a; });
    held = d.on("ping", [&](Event&) { ++b; });
    fire(d);
    EXPECT_EQ(a, 1) << "the first ended when the second took its place";
    EXPECT_EQ(b, 1);

    // A move hands the listener on: the moved-from owner ends nothing.
    ScopedConnection other = std::move(held);
    EXPECT_FALSE(held.connected());
    EXPECT_TRUE(other.connected());
    fire(d);
    EXPECT_EQ(b, 2);
    other.remove();
    EXPECT_FALSE(other.connected());
    fire(d);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(d.hasListener("ping"));
}

TEST(CoreScoped, AReleasedConnectionLivesOnAndADeadDispatcherIsHarmless) {
    EventDispatcher d;
    int n = 0;
    Connection kept;
    {
        ScopedConnection held = d.on("ping", [&](Event&) { ++n; });
        kept = held.release();
        EXPECT_FALSE(held.connected());
    }
    fire(d);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(kept.connected());

    auto gone = std::make_unique<EventDispatcher>();
    ScopedConnection late = gone->on("ping", [&](Event&) { ++n; });
    gone.reset();
    EXPECT_FALSE(late.connected());
    late.remove();  // and again at its end
}

TEST(CoreScoped, AFramePulseEndsWithItsOwner) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    int frames = 0, polls = 0;
    {
        ScopedPulse pulse = loop.onFrame([&](double) { ++frames; });
        ScopedPulse poller = loop.addPoller([&](double) { ++polls; });
        EXPECT_TRUE(pulse.connected());
        loop.advance(100);
    }
    const int f = frames, p = polls;
    EXPECT_GT(f, 0);
    EXPECT_GT(p, 0);
    loop.advance(100);
    EXPECT_EQ(frames, f);
    EXPECT_EQ(polls, p);

    ScopedPulse pulse = loop.onFrame([&](double) { ++frames; });
    pulse = loop.onFrame([&](double) { frames += 100; });
    loop.advance(1000 / 60.0 + 1);
    EXPECT_EQ(frames, f + 100) << "only the pulse that took its place runs";
}
