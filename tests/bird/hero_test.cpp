// The bird's flight: speeds, caps, tilt, wing rest and the hit circle.
#include "bird/Hero.hpp"

#include <gtest/gtest.h>

#include "art/BitmapSquare.hpp"
#include "art/UI_map.hpp"
#include "world/WorldFixture.hpp"

namespace {

class HeroTest : public ::testing::Test {
  protected:
    TestGame game;  // the art tables come with the root
    // Declared after game, so it is built once the art tables exist and is destroyed before them.
    HeroPtr hero = rt::make<Hero>();

    void fly(bool held, int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Set again before each update, because update can change the flag itself, as it does
            // when the attributes are zero.
            hero->heroFall = !held;
            hero->update();
        }
    }
    // Speeds are held as integers, so tests can compare them exactly and loop until a value is
    // reached.
    int64_t units(double v) { return HeroFlight::toUnits(v); }
};

// Held, a tick adds fall - fly, for the default 0.4 - 0.6 = -0.2. The climb settles at the cap
// plus one fall step, -6 + 0.4 = -5.6. From 4 to -5.6 is 9.6, which takes 9.6 / 0.2 = 48 held
// ticks or 9.6 / 0.4 = 24 released ones. Uneven divisions round up: crash needs 12.5 / 0.3, so 42.
struct FlightCase {
    const char* name;
    double fly, flyMax, fall, fallMax;
    double heldSettles, netPerHeldTick, releasedSettles;
    int fallToClimb, climbToFall;
};

TEST_F(HeroTest, SettledSpeedsAndTurnTimesFollowTheTable) {
    const FlightCase cases[] = {
        {"default", 0.6, 6, 0.4, 4, -5.6, -0.2, 4, 48, 24},
        {"crash", 0.8, 8, 0.5, 5, -7.5, -0.3, 5, 42, 25},
        {"hide", 0.6, 7, 0.4, 4, -6.6, -0.2, 4, 53, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hero = rt::make<Hero>();
        hero->setY(160);
        hero->setAttribute(c.fly, c.flyMax, c.fall, c.fallMax);
        // More than enough: from rest the three cases reach their fall cap in 10 ticks.
        fly(false, 40);
        ASSERT_EQ(hero->flight().stepY, units(c.releasedSettles));
        // Full fall to full climb.
        int n = 0;
        int64_t prev = hero->flight().stepY;
        fly(true);
        EXPECT_EQ(hero->flight().stepY - prev, units(c.netPerHeldTick));
        // Starts at 1 because the tick checked above already counts. The limit of 200 ends the
        // loop if the speed does not settle.
        for (n = 1; hero->flight().stepY != units(c.heldSettles) && n < 200; ++n) fly(true);
        EXPECT_EQ(n, c.fallToClimb);
        fly(true, 5);
        EXPECT_EQ(hero->flight().stepY, units(c.heldSettles));
        // Full climb to full fall.
        for (n = 0; hero->flight().stepY != units(c.releasedSettles) && n < 200; ++n) fly(false);
        EXPECT_EQ(n, c.climbToFall);
    }
}

TEST_F(HeroTest, AllZeroAttributesHoldTheHeightWhateverThePlayerDoes) {
    hero->setY(100);
    // Builds up a fall speed first, so the zero attributes have to cancel a moving bird within one
    // tick.
    fly(false, 10);
    hero->setAttribute(0, 0, 0, 0);
    double y = hero->y();
    fly(false);
    EXPECT_EQ(hero->stepY(), 0);
    EXPECT_FALSE(hero->heroFall);  // counts as held
    EXPECT_EQ(hero->y(), y);
    fly(false, 20);
    EXPECT_EQ(hero->y(), y);
    EXPECT_EQ(hero->body()->Face(), 1);  // flaps on the flying row
}

TEST_F(HeroTest, FirstTicksFromRest) {
    hero->setY(150);
    fly(true);
    EXPECT_EQ(hero->flight().stepY, units(-0.2));
    EXPECT_DOUBLE_EQ(hero->y(), 149.8);
    EXPECT_DOUBLE_EQ(hero->rotation(), -0.9);  // eases toward -45 by 2 % a tick

    auto other = rt::make<Hero>();
    other->setY(150);
    other->update();  // released from rest
    EXPECT_EQ(other->flight().stepY, units(0.4));
    EXPECT_EQ(other->rotation(), 0);
}

TEST_F(HeroTest, HeldAgainstTheTopStaysThereUntilTheSpeedClimbsBackThroughZero) {
    hero->setY(10);
    // The speed keeps building while the height is stopped at 0. From rest it settles after 5.6 /
    // 0.2 = 28 ticks, so 60 is ample.
    fly(true, 60);
    EXPECT_EQ(hero->y(), 0);
    EXPECT_EQ(hero->flight().stepY, units(-5.6));
    int n = 0;
    while (hero->y() == 0 && n < 100) fly(false), ++n;
    EXPECT_EQ(n, 15);  // speed back at 0 after 14 ticks; the 15th moves down
    EXPECT_EQ(hero->flight().stepY, units(0.4));
}

TEST_F(HeroTest, NoseTurnsDownOneTickAfterTheFallReachesItsCap) {
    hero->setY(10);
    int n = 0;
    while (hero->flight().stepY != units(4)) fly(false), ++n;
    // 4 / 0.4 = 10 ticks to the cap. The tilt starts on the next tick with 2 % of 45, which is
    // 0.9.
    EXPECT_EQ(n, 10);
    EXPECT_EQ(hero->rotation(), 0);
    fly(false);
    EXPECT_DOUBLE_EQ(hero->rotation(), 0.9);
}

TEST_F(HeroTest, WingsRestOnTheLastPictureAfterElevenFallingTicks) {
    hero->setY(10);
    for (int i = 1; i <= 10; ++i) {
        fly(false);
        ASSERT_TRUE(hero->sleep()) << i;
    }
    fly(false);
    EXPECT_FALSE(hero->sleep());
    // The count has to pass 10 before the wings may rest, and it goes back to 0 when they do.
    EXPECT_EQ(hero->sleepTimer(), 0);
    EXPECT_EQ(hero->body()->picture(), UI_map::heroMap[11][0]);
    fly(false, 3);  // resting wings do not move
    EXPECT_EQ(hero->body()->picture(), UI_map::heroMap[11][0]);
    // A new state while resting shows its flying row at column 0.
    hero->setHeroStae(2);
    // heroMap is indexed by column, then row. The flying row is 2 * state + 1, so 1, 3 and 5 for
    // states 0, 1 and 2.
    EXPECT_EQ(hero->body()->picture(), UI_map::heroMap[0][5]);
}

TEST_F(HeroTest, AShortPressDoesNotClearTheFallingCount) {
    hero->setY(10);
    fly(false, 6);
    fly(true);
    EXPECT_EQ(hero->sleepTimer(), 6);
    // Seven ticks have left the wings at column 7. Four more bring the count to exactly 10 at
    // column 11, which is not past 10, so a further round of eleven runs: 4 + 11 = 15.
    int n = 0;
    while (hero->sleep() && n < 50) fly(false), ++n;
    // Columns 8..11 then 1..11: the first wrap after the count passes 10.
    EXPECT_EQ(n, 15);
}

TEST_F(HeroTest, StatesAndTrail) {
    EXPECT_EQ(hero->HitTestArea->localBounds().width, 21);
    hero->setHeroStae(1);
    // The width is twice the hit radius plus one: 21 for radius 10, 41 for radius 20.
    EXPECT_EQ(hero->HitTestArea->localBounds().width, 41);
    EXPECT_EQ(hero->body()->Face(), 3);
    EXPECT_FALSE(hero->trail()->visible());
    hero->AddEffect(1);
    EXPECT_TRUE(hero->trail()->visible());
    EXPECT_EQ(hero->trail()->Face(), 1);
    // An effect without a picture row of its own leaves the trail as it was, while -1 hides it. A
    // hidden trail also stops stepping.
    hero->AddEffect(5);
    EXPECT_TRUE(hero->trail()->visible());
    EXPECT_EQ(hero->trail()->Face(), 1);
    int before = hero->trail()->Step();
    fly(false);
    EXPECT_EQ(hero->trail()->Step(), before + 1);
    hero->AddEffect(-1);
    EXPECT_FALSE(hero->trail()->visible());
    before = hero->trail()->Step();
    fly(false);
    EXPECT_EQ(hero->trail()->Step(), before);
}

TEST_F(HeroTest, TiltGrowsTheHitBox) {
    hero->setX(150);
    hero->setY(150);
    game.stage().addChild(hero);
    double level = hero->HitTestArea->getBounds(nullptr).width;
    hero->setRotation(45);
    // A square turned by 45 degrees has a bounding box wider by the square root of 2.
    EXPECT_NEAR(hero->HitTestArea->getBounds(nullptr).width, level * std::sqrt(2.0), 1e-9);
    game.stage().removeChild(*hero);
}

}  // namespace
