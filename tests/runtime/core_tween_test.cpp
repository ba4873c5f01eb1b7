// Tweens on a loop's frame pulse: easing, delay, completion order, kill, pause, resume.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/EventLoop.hpp"
#include "runtime/Tween.hpp"

using namespace rt;

namespace {

// A plain target with one double and one int property, each behind a getter and setter pair, as
// prop and intProp take them.
struct Thing {
    double y_ = 0;
    int score_ = 0;
    double y() const { return y_; }
    void setY(double v) { y_ = v; }
    int score() const { return score_; }
    void setScore(int v) { score_ = v; }
};

// Adds nothing of its own: it is here so that accessors of the base are used on a pointer to a
// derived object.
struct Derived : Thing {};

// Tween::attach is static, so the attached loop is shared state and each test must hand it back.
// Only the tweens of thing are killed at the end; a test that animates another object has to let
// those tweens finish.
struct TweenTest : ::testing::Test {
    EventLoop loop{EventLoop::ClockKind::Virtual};
    std::shared_ptr<Thing> thing = std::make_shared<Thing>();
    TweenTest() { Tween::attach(&loop); }
    ~TweenTest() override {
        // The destructor's body runs before the members are destroyed, so thing and loop are both
        // still alive while the tweens are killed and the loop is detached.
        Tween::killTweensOf(thing.get());
        Tween::attach(nullptr);
    }
};

}  // namespace

TEST_F(TweenTest, AnimatesWithDelayThenCompletesWithFinalValues) {
    int done = 0;
    Tween::to(thing, 1.0, {prop(thing, &Thing::y, &Thing::setY, 100.0)})
        .delay(0.5)
        .ease(Ease::linear)
        .onComplete([&] {
            ++done;
            EXPECT_DOUBLE_EQ(thing->y(), 100);  // final values first, then the callback
        });
    loop.advance(400);
    EXPECT_DOUBLE_EQ(thing->y(), 0);  // still in its delay
    // This brings the clock to 1000 ms: 500 of delay and 500 of play. The value is as of the last
    // frame pulse, and one pulse of about 16.7 ms is worth 1.7 units, which the tolerance of 2
    // covers.
    loop.advance(600);                // half way through
    EXPECT_NEAR(thing->y(), 50, 2);
    loop.advance(600);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tween::countOf(thing.get()), 0);
}

TEST_F(TweenTest, DerivedObjectsTweenThroughTheirBaseAccessors) {
    auto d = std::make_shared<Derived>();
    Tween::to(
        d, 0.1,
        {prop(d, &Thing::y, &Thing::setY, 5.0), intProp(d, &Thing::score, &Thing::setScore, 3.0)});
    loop.advance(200);
    EXPECT_DOUBLE_EQ(d->y(), 5);
    EXPECT_EQ(d->score(), 3);
}

TEST_F(TweenTest, IntegerPropertiesTruncateTowardZero) {
    thing->setScore(0);
    Tween::to(thing, 1.0, {intProp(thing, &Thing::score, &Thing::setScore, -10.0)})
        .ease(Ease::linear);
    int checked = 0;
    auto h = loop.onFrame([&](double now) {  // runs after the tweens' own pulse
        double exact = -10.0 * now / 1000.0;
        // At whole values, such as -1 at 100 ms, a rounding error could put the truncated number
        // on either side, so those frames are skipped.
        if (now >= 1000 || std::abs(exact - std::round(exact)) < 1e-6) return;
        EXPECT_EQ(thing->score(), static_cast<int>(exact)) << now;  // -2.7 shows -2, never -3
        ++checked;
    });
    loop.advance(1100);
    h.remove();
    // Of the 60 pulses in the first second, every sixth falls on a whole value, which leaves about
    // 50 checks. The bound makes sure that the handler really compared something.
    EXPECT_GT(checked, 30);
    EXPECT_EQ(thing->score(), -10);
}

TEST_F(TweenTest, CompletionOrderFollowsFinishTimesAndZeroDurationWaitsForAPulse) {
    std::vector<std::string> order;
    auto other = std::make_shared<Thing>();
    // A tween without properties is a plain timer. The longest is made first, so creation order
    // would give the wrong result.
    Tween::to(thing, 0.5).onComplete([&] { order.push_back("long"); });
    Tween::to(other, 0.2).onComplete([&] { order.push_back("short"); });
    Tween::to(other, 0.0).onComplete([&] { order.push_back("zero"); });
    EXPECT_TRUE(order.empty());
    loop.advance(20);
    EXPECT_EQ(order, std::vector<std::string>{"zero"});
    loop.advance(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"zero", "short", "long"}));

    // Two ends between the same two pulses: the earlier end completes first.
    order.clear();
    // The clock is at 1020, so these end at 1125 and 1121, both between the pulses near 1116.7 and
    // 1133.3. They are made in the reverse of their expected order.
    Tween::to(thing, 0.105).onComplete([&] { order.push_back("later"); });
    Tween::to(other, 0.101).onComplete([&] { order.push_back("earlier"); });
    loop.advance(120);
    EXPECT_EQ(order, (std::vector<std::string>{"earlier", "later"}));
}

TEST_F(TweenTest, KilledTweensNeverCompleteAndLeaveValuesWhereTheyWere) {
    int done = 0;
    Tween::to(thing, 1.0, {prop(thing, &Thing::y, &Thing::setY, 100.0)}).onComplete([&] {
        ++done;
    });
    // Adding 10 instead of 1 would tell which of the two completed if the count were not 0. This
    // one is killed through its handle, the other through its target.
    auto solo = Tween::to(thing, 0.1).onComplete([&] { done += 10; });
    EXPECT_EQ(Tween::countOf(thing.get()), 2);
    solo.kill();
    loop.advance(500);
    double mid = thing->y();
    EXPECT_GT(mid, 0);
    Tween::killTweensOf(thing.get());
    EXPECT_EQ(Tween::countOf(thing.get()), 0);
    loop.advance(2000);
    EXPECT_EQ(done, 0);
    // A kill neither jumps to the end value of 100 nor goes back to the start.
    EXPECT_DOUBLE_EQ(thing->y(), mid);
}

TEST_F(TweenTest, PauseFreezesElapsedTimeAndResumeContinues) {
    int done = 0;
    Tween::to(thing, 1.0, {prop(thing, &Thing::y, &Thing::setY, 100.0)})
        .ease(Ease::linear)
        .onComplete([&] { ++done; });
    loop.advance(300);
    double before = thing->y();
    Tween::pauseTweensOf(thing.get());
    // Far longer than the whole tween: had the pause let time count, it would be over by now.
    loop.advance(5000);
    EXPECT_DOUBLE_EQ(thing->y(), before);
    EXPECT_EQ(done, 0);
    Tween::resumeTweensOf(thing.get());
    loop.advance(600);
    EXPECT_EQ(done, 0);  // 0.9 s run in all
    EXPECT_NEAR(thing->y(), 90, 2);
    // Now 1050 ms have been played, past the duration of 1000.
    loop.advance(150);
    EXPECT_EQ(done, 1);
}

// A pause counts the time run since the last frame pulse: however many pauses fall between
// pulses, the tween ends its duration plus the time paused, within one frame.
TEST_F(TweenTest, ManyPausesBetweenPulsesCostNoRunningTime) {
    double endedAt = -1;
    const double start = loop.now();
    Tween::to(thing.get(), 10.0).onComplete([&] { endedAt = loop.now(); });
    double paused = 0;
    for (int i = 0; i < 60 && endedAt < 0; ++i) {
        // 90 ms is 5.4 frame periods, so a pause usually falls some way past a pulse. If that part
        // were lost, 60 rounds would add up to far more than the one frame allowed below.
        loop.advance(90);  // three 30-ms ticks of play, pausing off the 60-Hz pulse
        Tween::pauseTweensOf(thing.get());
        loop.advance(50);
        paused += 50;
        Tween::resumeTweensOf(thing.get());
    }
    while (endedAt < 0 && loop.now() - start < 30000) loop.advance(30);
    // Still negative means that the wait above gave up at 30 seconds.
    ASSERT_GE(endedAt, 0);
    const double ran = endedAt - start - paused;
    EXPECT_GE(ran, 10000 - 1e-6);
    EXPECT_LE(ran, 10000 + loop.framePeriod() + 1e-6);
}

TEST_F(TweenTest, CompletionMayStartAndKillTweens) {
    std::vector<int> log;
    // Both tweens are due on the same pulse, yet the second must not complete once this callback
    // has killed it. The new one is started after the kill, so it survives and logs 3.
    Tween::to(thing, 0.1).onComplete([&] {
        log.push_back(1);
        Tween::killTweensOf(thing.get());  // kills the second, which finishes on this pulse too
        Tween::to(thing, 0.1).onComplete([&] { log.push_back(3); });
    });
    Tween::to(thing, 0.1).onComplete([&] { log.push_back(2); });
    loop.advance(500);
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

TEST_F(TweenTest, NewerTweenTakesOverTheSamePropertyOfItsTarget) {
    std::vector<std::string> log;
    thing->setY(1);
    Tween::to(thing, 0.5, {prop(thing, &Thing::y, &Thing::setY, 0.0)}).onComplete([&] {
        log.push_back("out");
    });
    Tween::to(thing, 0.5).onComplete([&] { log.push_back("timer"); });  // animates nothing: kept
    Tween::to(thing, 0.5, {intProp(thing, &Thing::score, &Thing::setScore, 5.0)}).onComplete([&] {
        log.push_back("score");
    });
    loop.advance(200);
    // Taking over y at 200 ms ends "out" without its callback. The tweens that do not touch y go
    // on and finish at 500 ms, before "in" at 700 ms.
    Tween::to(thing, 0.5, {prop(thing, &Thing::y, &Thing::setY, 1.0)}).onComplete([&] {
        log.push_back("in");
    });
    loop.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "score", "in"}));
    EXPECT_DOUBLE_EQ(thing->y(), 1);
    EXPECT_EQ(thing->score(), 5);
}

TEST(CoreEase, EasesRunFromZeroToOne) {
    for (EaseFn f : {Ease::linear, Ease::easeOut, Ease::bounceOut}) {
        EXPECT_NEAR(f(0), 0, 1e-9);
        EXPECT_NEAR(f(1), 1, 1e-9);
    }
    EXPECT_GT(Ease::easeOut(0.5), 0.5);
    // The value 1 is reached here, at about 0.36 of the time, so a value of 1 does not mean that
    // the ease is over.
    EXPECT_NEAR(Ease::bounceOut(1 / 2.75), 1, 1e-9);  // the first bounce touches down
}
