// Bursts: bodies in the root's world with a picture, counted while they live, removed by their
// own delayed call on the loop's clock.
#include <gtest/gtest.h>

#include "art/BitmapSquare.hpp"
#include "world/WorldFixture.hpp"

namespace {

// A null world counts as zero bodies instead of being dereferenced.
int bodies(b2World* w) { return w ? w->GetBodyCount() : 0; }

TEST(Booms, ABurstLivesTwoToSevenSeconds) {
    TestGame game;
    auto layer = rt::make<rt::Container>();
    b2World* world = game.root().m_world;
    ASSERT_NE(world, nullptr);
    auto pic = Booms::getFeature();
    Booms::creatBoom(
        world, layer, pic,
        {.at = b2Vec2(3, 4), .lowerAngle = 0, .upperAngle = 2 * 3.14159265, .force = 0});
    EXPECT_EQ(Booms::liveCount(), 1);
    EXPECT_EQ(bodies(world), 1);
    EXPECT_EQ(pic->parent(), layer.get());
    // The picture is placed at once, without a tick, at 30 pixels per world unit: (3, 4) becomes
    // (90, 120).
    EXPECT_EQ(pic->x(), 90);
    EXPECT_EQ(pic->y(), 120);
    // Milliseconds. The burst must still live at 1990 and be gone at 1990 + 5020 = 7010, so the
    // checks hold for any lifetime from two to seven seconds.
    game.advance(1990);
    EXPECT_EQ(Booms::liveCount(), 1);
    game.advance(5020);
    EXPECT_EQ(Booms::liveCount(), 0);
    EXPECT_EQ(bodies(world), 0);
    EXPECT_EQ(pic->parent(), nullptr);
}

TEST(Booms, PicturesFollowTheirBodiesWhileTheWorldRuns) {
    TestGame game;
    auto layer = rt::make<rt::Container>();
    auto pic = Booms::getFeature();
    // Thrown straight to the right.
    Booms::creatBoom(game.root().m_world, layer, pic,
                     {.at = b2Vec2(5, 5), .lowerAngle = 0, .upperAngle = 0, .force = 2});
    // Equal angles of 0 leave no spread, so the throw has no vertical part. The start is 5 * 30 =
    // 150 on both axes, and a larger y can only come from gravity.
    game.ticks(3);
    EXPECT_GT(pic->x(), 150);
    EXPECT_GT(pic->y(), 150);  // and falling
}

TEST(Booms, APauseLongerThanALifetimeStillEndsIt) {
    TestGame game;
    auto layer = rt::make<rt::Container>();
    auto pic = Booms::getFeature();
    game.root().worldPause = true;
    Booms::creatBoom(game.root().m_world, layer, pic,
                     {.at = b2Vec2(5, 5), .lowerAngle = 0, .upperAngle = 0, .force = 2});
    game.ticks(10);
    EXPECT_EQ(pic->x(), 150);  // frozen
    // The pause stops the body but not the delayed call, so the burst ends while worldPause is
    // still true.
    game.advance(7000);
    EXPECT_EQ(Booms::liveCount(), 0);
    EXPECT_EQ(pic->parent(), nullptr);
}

TEST(Booms, Pictures) {
    TestGame game;
    auto f = Booms::getFeature();
    ASSERT_EQ(f->numChildren(), 1);
    auto fs = std::dynamic_pointer_cast<BitmapSquare>(f->getChildAt(0));
    ASSERT_TRUE(fs);
    EXPECT_EQ(fs->picture(), UI_map::feathersMap[0][0]);
    // The offset sits on the child because the outer container is what takes the body's position;
    // the picture is drawn shifted from that point.
    EXPECT_EQ(fs->x(), -20);
    auto pic = UI_map::boxMap[2][1];
    auto b = Booms::getBox(pic);
    auto bb = std::dynamic_pointer_cast<rt::Bitmap>(b->getChildAt(0));
    EXPECT_EQ(bb->picture(), pic);
    EXPECT_EQ(bb->x(), -10);
    EXPECT_EQ(bb->y(), -10);
    auto d = std::dynamic_pointer_cast<BitmapSquare>(Booms::getBox()->getChildAt(0));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->picture(), UI_map::boxMap[0][0]);
}

TEST(Booms, BurstsOfAnEarlierRunStillCount) {
    WorldFixture first{corridor(40)};
    first.start();
    first.addBursts(5);
    // Neither dropping this scroller nor building the next one over the same layers resets the
    // count, since it belongs to Booms and not to a Ground.
    first.ground.reset();  // that run is over
    auto next =
        std::make_shared<Ground>(corridor(40), first.bg, first.road, first.heroLayer, first.booms);
    next->isParent = &first.owner;
    next->initHero(first.hero);
    EXPECT_EQ(Booms::liveCount(), 5);
}

TEST(Booms, ALifetimeThatEndsAfterItsRootIsGoneIsHarmless) {
    TestGame game;
    auto layer = rt::make<rt::Container>();
    Booms::creatBoom(game.root().m_world, layer, Booms::getFeature(), {.at = b2Vec2(5, 5)});
    game.rebuild();  // the old root and its world are gone
    // The count falls with the old root, before the lifetime is over.
    EXPECT_EQ(Booms::liveCount(), 0);
    // Longer than the longest lifetime, so a delayed call left over from the old root would have
    // come due by now.
    game.advance(8000);
    EXPECT_EQ(bodies(game.root().m_world), 0);
}

TEST(Booms, ALifetimeThatEndsAfterItsRuntimeIsGoneIsHarmless) {
    {
        TestGame game;
        // The game goes out of scope with the burst still live, so its delayed call has no loop
        // left to run on. The next game must start from a count of zero.
        Booms::creatBoom(game.root().m_world, rt::make<rt::Container>(), Booms::getFeature(),
                         {.at = b2Vec2(5, 5)});
    }
    TestGame next;
    EXPECT_EQ(Booms::liveCount(), 0);
}

}  // namespace
