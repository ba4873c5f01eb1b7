// Map tiles and the edge skin.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "art/UI_map.hpp"
#include "world/GameMapBase.hpp"
#include "world/GameMapBaseSkin.hpp"
#include "world/WorldFixture.hpp"

namespace {

class TilesTest : public ::testing::Test {
  protected:
    TestGame game;  // the frame tables come with the root
};

// The outline is one pixel thick on a 20 by 20 tile: 0 and 19 are painted, while 1 and 18 are
// already clear.
TEST_F(TilesTest, ANewTileIsEmptyWithAnOutlinedFrame) {
    GameMapBase t;
    EXPECT_EQ(t.ValueID(), -1);
    EXPECT_EQ(t.FeatureID().x, 0);
    EXPECT_EQ(t.FeatureID().y, 0);
    ASSERT_TRUE(t.picture());
    EXPECT_EQ(t.picture()->width(), 20);
    EXPECT_EQ(t.picture()->getPixel32(0, 0), 0x88FF9900u);
    EXPECT_EQ(t.picture()->getPixel32(19, 10), 0x88FF9900u);
    EXPECT_EQ(t.picture()->getPixel32(1, 1), 0u);
    EXPECT_EQ(t.picture()->getPixel32(18, 18), 0u);
    t.setFeatureID(2, 3);  // ignored while empty
    EXPECT_EQ(t.FeatureID().x, 0);
}

TEST_F(TilesTest, KindsShowTheirTablesCellsAndStepWithWrapping) {
    GameMapBase t;
    t.setValueID(1, 2, 4);
    EXPECT_EQ(t.picture(), UI_map::boxMap[2][4]);
    t.nextStep();
    EXPECT_EQ(t.FeatureID().x, 0);
    EXPECT_EQ(t.FeatureID().y, 4);
    EXPECT_EQ(t.picture(), UI_map::boxMap[0][4]);
    t.setFeatureID(1, 0);
    t.preFace();
    EXPECT_EQ(t.FeatureID().y, 4);
    t.nextFace();
    EXPECT_EQ(t.FeatureID().y, 0);
    t.preStep();
    EXPECT_EQ(t.FeatureID().x, 0);
    t.preStep();
    EXPECT_EQ(t.FeatureID().x, 2);

    struct Case {
        // Kind, starting column and the column after one step. Kind 2 wraps after 14 and kind 0
        // after 24, while 3 to 4 is a plain step.
        int kind, column, after;
    } wraps[] = {{2, 14, 0}, {0, 24, 0}, {0, 3, 4}};
    for (auto& c : wraps) {
        GameMapBase u(c.kind, c.column, 0);
        u.nextStep();
        EXPECT_EQ(u.FeatureID().x, c.after);
        EXPECT_EQ(u.picture(), UI_map::AllMap[size_t(c.kind)][size_t(c.after)][0]);
    }

    // The features passed along with -1 are dropped, and the outlined picture comes back in place
    // of the box.
    t.setValueID(-1, 2, 3);
    EXPECT_EQ(t.ValueID(), -1);
    EXPECT_EQ(t.FeatureID().x, 0);
    EXPECT_EQ(t.FeatureID().y, 0);
    EXPECT_EQ(t.picture()->getPixel32(0, 0), 0x88FF9900u);
}

TEST_F(TilesTest, SkinDrawsOnlyTheFlaggedPieces) {
    GameMapBaseSkin none;
    none.setSkin();
    ASSERT_EQ(none.picture()->width(), 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(none.picture()->getPixel32(x, y) >> 24, 0u);
    // Each entry alone paints inside its own stretch of the border, and only there.
    struct Area {
        // Half-open pixel ranges, in flag order: clockwise from the top right corner, with corners
        // and sides alternating on a border 5 pixels wide.
        int x0, x1, y0, y1;
    } areas[8] = {{25, 30, 0, 5}, {25, 30, 5, 25}, {25, 30, 25, 30}, {5, 25, 25, 30},
                  {0, 5, 25, 30}, {0, 5, 5, 25},   {0, 5, 0, 5},     {5, 25, 0, 5}};
    for (int e = 0; e < 8; ++e) {
        SCOPED_TRACE("entry " + std::to_string(e));
        std::array<int, 8> flags{};
        flags[size_t(e)] = 1;
        GameMapBaseSkin one;
        one.setSkin(flags);
        const Area& a = areas[e];
        int opaque = 0, outside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (one.picture()->getPixel32(x, y) >> 24) {
                    // The top byte is alpha, so any pixel that is not fully transparent counts as
                    // painted.
                    ++opaque;
                    if (x < a.x0 || x >= a.x1 || y < a.y0 || y >= a.y1) ++outside;
                }
        // Needed beside the next check, since a skin that drew nothing would also have no pixel
        // outside its area.
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(outside, 0);
    }
    // Every flag on covers the whole border and leaves the middle clear.
    GameMapBaseSkin all;
    all.setSkin({1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(all.picture()->getPixel32(15, 15) >> 24, 0u);
    GameMapBaseSkin odd;
    odd.setSkin({2, 0, 0, 0, 0, 0, 0, 0});  // anything but 1 draws nothing
    // Pixel (27, 2) lies in the top right corner, the stretch that entry 0 paints when its flag is
    // 1.
    EXPECT_EQ(odd.picture()->getPixel32(27, 2) >> 24, 0u);
}

}  // namespace
