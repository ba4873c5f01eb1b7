// The adventure's scroller: one floor tile per column with its top edge, grass on the floor,
// streaming without end, and the loss as on any level.
#include "world/Ground2.hpp"

#include <gtest/gtest.h>

#include "art/BitmapSquare.hpp"
#include "world/GameMapBaseSkin.hpp"
#include "world/WorldFixture.hpp"

namespace {

// The level fixture with its scroller swapped for the adventure's, over a grid it never reads.
struct FloorFixture : WorldFixture {
    FloorFixture() : WorldFixture(LevelGrid{}) {
        ground = std::make_shared<Ground2>(corridor(2), bg, road, heroLayer, booms);
        ground->isParent = &owner;
        ground->on(Ground::WIN_GAME, [this](rt::Event&) { ++wins; });
        ground->on(Ground::GAME_OVER, [this](rt::Event&) { ++losses; });
    }
};

TEST(Ground2, EachColumnIsOneFloorTileWithItsTopEdgeAndMaybeATuft) {
    FloorFixture w;
    w.start();
    const auto& roads = w.ground->roads();
    ASSERT_EQ(roads.size(), 25u);  // columns 0..24, whatever the grid says
    for (size_t c = 0; c < roads.size(); ++c) {
        const auto& tile = roads[c];
        EXPECT_EQ(tile->ValueID(), 0);
        EXPECT_EQ(tile->FeatureID().x, 0);
        EXPECT_EQ(tile->FeatureID().y, 0);
        EXPECT_EQ(tile->x(), 20.0 * double(c));
        EXPECT_EQ(tile->y(), 300);
        ASSERT_TRUE(tile->isSkin);
        EXPECT_EQ(tile->isSkin->x(), 20.0 * double(c) - 5);
        EXPECT_EQ(tile->isSkin->y(), 295);
        EXPECT_EQ(tile->isSkin->parent(), w.road.get());
        // The skin lies right above its tile in the road layer.
        EXPECT_EQ(w.road->getChildIndex(*tile->isSkin), w.road->getChildIndex(*tile) + 1);
    }
    for (auto& tuft : w.ground->grassArray()) {
        EXPECT_EQ(tuft->y(), 270);
        EXPECT_EQ(tuft->parent(), w.road.get());
    }
    EXPECT_EQ(w.hero->x(), 150);
    EXPECT_EQ(w.hero->y(), 150);
    EXPECT_EQ(w.owner.step, 3);
}

TEST(Ground2, StreamsOnWithoutEndAndDropsWhatLeavesTheStage) {
    FloorFixture w;
    w.start();
    w.hero->setY(100);
    size_t most = 0, tufts = 0;
    int children = 0;
    // Far beyond any level's 460 columns.
    for (int i = 0; i < 6000; ++i) {
        w.ground->moveCamera(3, 0);
        most = std::max(most, w.ground->roads().size());
        tufts = std::max(tufts, w.ground->grassArray().size());
        children = std::max(children, w.road->numChildren());
    }
    EXPECT_EQ(w.wins, 0);
    EXPECT_EQ(w.losses, 0);
    EXPECT_FALSE(w.ground->stopped());
    EXPECT_EQ(w.ground->Add_X(), 18000 / 20 + 24);
    EXPECT_LE(most, 26u);
    EXPECT_LE(tufts, 26u);
    EXPECT_LE(children, 26 * 3);
    // Culled tiles took their skins along: every skin left in the layer belongs to a live tile.
    int skins = 0;
    for (auto& child : w.road->children())
        if (dynamic_cast<GameMapBaseSkin*>(child.get())) ++skins;
    EXPECT_EQ(size_t(skins), w.ground->roads().size());
}

TEST(Ground2, TheFloorShedsFeathersAndEndsTheRunAsAnyGround) {
    FloorFixture w;
    w.start();
    w.hero->setY(300);  // on the floor
    int ticks = 0;
    while (w.losses == 0 && ticks < 100) {
        w.ground->moveCamera(0, 0);
        ++ticks;
    }
    EXPECT_EQ(w.losses, 1);
    EXPECT_FALSE(w.hero->visible());
    // Twenty feathers shed (two or three tiles touch the bird each tick), then twenty more.
    EXPECT_LT(ticks, 21);
    EXPECT_EQ(w.liveBursts(), 40);
    EXPECT_EQ(w.wins, 0);
}

TEST(Ground2, HasNoPopUpsToAdvance) {
    FloorFixture w;
    w.start();
    w.ground->updateEffect();
    EXPECT_TRUE(w.ground->scoreArray().empty());
}

}  // namespace
