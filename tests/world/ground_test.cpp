// The world scroller: streaming, the win, the contact rules, sweeps, grass and the end states.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "art/BitmapSquare.hpp"
#include "art/UI_map.hpp"
#include "world/WorldFixture.hpp"

namespace {

// With the camera at 0 and the bird at (150, 150), its hit box (139.5 .. 160.5 both ways)
// touches the cells of columns 6..8 and rows 6..8; (7, 7) is the one under its centre.
LevelGrid with(LevelGrid g, std::initializer_list<std::tuple<int, int, GridInfo>> cells) {
    for (auto& [c, r, cell] : cells) g[size_t(c)][size_t(r)] = cell;
    return g;
}
constexpr GridInfo G{0, 0, 0}, B{1, 0, 0};
GridInfo pickup(int row) { return {2, 0, row}; }

TEST(Ground, StartBuildsTwentyFiveColumnsAndStreamsAtEachTwentyPixels) {
    WorldFixture w{corridor(60)};
    w.start();
    EXPECT_EQ(w.maxColumn(), 24);
    EXPECT_EQ(w.ground->roads().size(), 25u * 4);
    EXPECT_EQ(w.hero->x(), 150);
    EXPECT_EQ(w.hero->y(), 150);
    EXPECT_EQ(w.hero->parent(), w.heroLayer.get());
    w.ground->moveCamera(19, 0);
    EXPECT_EQ(w.maxColumn(), 24);
    EXPECT_EQ(w.road->x(), -19);
    w.ground->moveCamera(1, 0);
    EXPECT_EQ(w.maxColumn(), 25);
    // Ground goes on top; tiles stay in build order (columns left to right, rows top down).
    const auto& roads = w.ground->roads();
    for (size_t i = 1; i < roads.size(); ++i)
        ASSERT_TRUE(roads[i - 1]->x() < roads[i]->x() ||
                    (roads[i - 1]->x() == roads[i]->x() && roads[i - 1]->y() < roads[i]->y()));
}

TEST(Ground, TilesAndTuftsStayBoundedAsTheLevelScrolls) {
    WorldFixture w{corridor(460)};
    w.start();
    size_t most = 0, tufts = 0;
    for (int i = 0; i < 2800; ++i) {
        w.ground->moveCamera(3, 0);
        most = std::max(most, w.ground->roads().size());
        tufts = std::max(tufts, w.ground->grassArray().size());
    }
    EXPECT_LE(most, 26u * 4);
    EXPECT_LE(tufts, 26u);
    EXPECT_LE(size_t(w.road->numChildren()), 26u * 5);
}

TEST(Ground, TheWinComesOnThe2901stCallWithNoContactOnIt) {
    WorldFixture w{corridor(460)};
    w.start();
    int calls = 0;
    while (calls < 2899) w.ground->moveCamera(3, 0), ++calls;
    EXPECT_EQ(w.liveBursts(), 0);
    w.hero->setY(30);  // against the ceiling
    w.ground->moveCamera(3, 0), ++calls;
    EXPECT_EQ(w.ground->Add_X(), 459);
    EXPECT_EQ(w.wins, 0);
    int shed = w.liveBursts();
    EXPECT_GT(shed, 0);
    w.ground->moveCamera(3, 0), ++calls;
    EXPECT_EQ(calls, 2901);
    EXPECT_EQ(w.wins, 1);
    EXPECT_EQ(w.liveBursts(), shed);
    EXPECT_EQ(w.road->x(), -8700);
    w.ground->moveCamera(3, 0);
    EXPECT_EQ(w.wins, 1);
    EXPECT_EQ(w.ground->cameraX, 8703);
    EXPECT_EQ(w.losses, 0);
}

struct ContactCase {
    const char* name;
    GridInfo cell;
    int crashMode;
    int bursts, score;
    bool tileStays;
    int modeAfter, stepAfter;
    bool sweep;
};

TEST(Ground, ContactRules) {
    const ContactCase cases[] = {
        {"ground", G, 0, 1, 0, true, 0, 3, false},
        {"ground in crash", G, 1, 1, 0, true, 1, 3, false},
        {"box", B, 0, 1, 0, true, 0, 3, false},
        {"box in crash", B, 1, 4, 10, false, 1, 3, false},
        {"box in hide", B, 2, 0, 0, true, 2, 3, false},
        {"sweep pickup", pickup(0), 0, 0, 0, false, 0, 3, true},
        {"crash pickup", pickup(1), 0, 0, 0, false, 1, 4, false},
        {"hide pickup", pickup(2), 0, 0, 0, false, 2, 5, false},
        {"other pickup", pickup(3), 1, 0, 0, false, 0, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldFixture w{with(emptyGrid(40), {{7, 7, c.cell}})};
        w.start();
        w.ground->crashMode = c.crashMode;
        int hitBox = w.count("GAME_HitBox");
        w.contacts();
        EXPECT_EQ(w.liveBursts(), c.bursts);
        EXPECT_EQ(w.owner.score, c.score);
        EXPECT_EQ(w.hasTile(7, 7), c.tileStays);
        EXPECT_EQ(w.ground->crashMode, c.modeAfter);
        EXPECT_EQ(w.owner.step, c.stepAfter);
        EXPECT_EQ(w.ground->removeBox, c.sweep);
        EXPECT_EQ(w.count("GAME_HitBox"), hitBox + (c.score ? 1 : 0));
        EXPECT_EQ(w.ground->scoreArray().size(), c.score ? 1u : 0u);
        EXPECT_EQ(w.losses, 0);
        // Sitting on a ground tile sheds one feather per tick.
        if (c.cell.ID == 0) {
            w.contacts();
            EXPECT_EQ(w.liveBursts(), 2);
        }
    }
}

TEST(Ground, TheTwentiethFeatherAndTheBurstInOneTick) {
    WorldFixture w{with(emptyGrid(40), {{7, 7, G}, {7, 8, G}})};
    w.start();
    w.addBursts(19);
    int hits = w.count("GAME_Hit");
    w.contacts();
    EXPECT_EQ(w.count("GAME_Hit"), hits + 1);  // the twentieth
    EXPECT_EQ(w.losses, 1);
    EXPECT_EQ(w.liveBursts(), 40);  // twenty more from the bird
    EXPECT_FALSE(w.hero->visible());
}

TEST(Ground, DebrisCanRaiseTheCountPastTwentyButTheNextDamageEndsTheRun) {
    WorldFixture w{with(emptyGrid(40), {{7, 7, B}, {9, 7, G}})};
    w.start();
    w.addBursts(18);
    w.ground->crashMode = 1;
    w.contacts();
    EXPECT_EQ(w.liveBursts(), 22);
    EXPECT_EQ(w.losses, 0);
    w.ground->moveCamera(20, 0);  // onto the ground tile
    EXPECT_EQ(w.losses, 1);
    EXPECT_EQ(w.liveBursts(), 42);
}

TEST(Ground, ASmashedBoxThrowsItsNextFourPictures) {
    WorldFixture w{with(emptyGrid(40), {{7, 7, GridInfo{1, 0, 2}}})};
    w.start();
    w.ground->crashMode = 1;
    w.contacts();
    ASSERT_EQ(w.booms->numChildren(), 5);  // the pop-up, then the debris
    EXPECT_TRUE(std::dynamic_pointer_cast<BitmapSquare>(w.booms->getChildAt(0)));
    const int columns[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        auto piece = std::dynamic_pointer_cast<rt::Container>(w.booms->getChildAt(i + 1));
        ASSERT_TRUE(piece);
        auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(piece->getChildAt(0));
        EXPECT_EQ(bmp->picture(), UI_map::boxMap[size_t(columns[i])][2]) << i;
    }
}

TEST(Ground, ASkillTakenInThePassActsOnTheTilesAfterIt) {
    // A crash pickup before a box: the box breaks instead of costing a feather.
    WorldFixture w{with(emptyGrid(40), {{7, 7, pickup(1)}, {7, 8, B}})};
    w.start();
    w.contacts();
    EXPECT_EQ(w.owner.score, 10);
    EXPECT_EQ(w.liveBursts(), 4);
    EXPECT_FALSE(w.hasTile(7, 8));
}

TEST(Ground, ASweepPickupTakesTheBoxesAfterItAtOnceAndTheOthersNextTick) {
    WorldFixture w{with(emptyGrid(40), {{3, 5, B}, {7, 7, pickup(0)}, {12, 5, B}})};
    w.start();
    w.contacts();
    EXPECT_TRUE(w.hasTile(3, 5));
    EXPECT_FALSE(w.hasTile(12, 5));
    w.contacts();
    EXPECT_FALSE(w.hasTile(3, 5));
}

TEST(Ground, BoxesStreamedDuringASweepNeverAppear) {
    LevelGrid g = corridor(60);
    for (auto& col : g) col[4] = B;
    WorldFixture w{std::move(g)};
    w.start();
    SkillBox::Skill_HideBox();
    w.tick();
    for (auto& t : w.ground->roads()) ASSERT_NE(t->ValueID(), 1);
    w.ground->moveCamera(20, 0);  // streams column 25 during the sweep
    w.game.advance(2100);         // the sweep ends
    EXPECT_FALSE(w.ground->removeBox);
    w.ground->moveCamera(20, 0);  // column 26 comes with its box
    EXPECT_FALSE(w.hasTile(25, 4));
    EXPECT_TRUE(w.hasTile(26, 4));
    EXPECT_EQ(w.liveBursts(), 0);
}

TEST(Ground, TuftsGrowOnlyWhereTheCellAboveIsEmptyAndNotInRowZero) {
    LevelGrid g = emptyGrid(60);
    for (auto& col : g) col[0] = col[5] = col[6] = G;
    WorldFixture w{std::move(g)};
    w.start();
    ASSERT_FALSE(w.ground->grassArray().empty());
    for (auto& tuft : w.ground->grassArray()) {
        EXPECT_EQ(tuft->y(), 20 * 5 - 30);
        EXPECT_EQ(tuft->Step(), 0);
        EXPECT_GE(tuft->Face(), 0);
        EXPECT_LT(tuft->Face(), 4);
    }
}

// Everything random in a run (where tufts grow and how they look, how feathers fly and drift)
// comes from the runtime's one seeded source: two runs on the same seed place the same tufts and
// throw the same feathers the same way.
TEST(Ground, TuftsAndBurstsRepeatOnTheSameSeed) {
    auto run = [] {
        WorldFixture w{corridor(80)};
        w.start();
        std::vector<std::array<double, 3>> seen;
        for (int k = 0; k < 60; ++k) w.tick(false);  // falls onto the floor and sheds feathers
        for (auto& tuft : w.ground->grassArray())
            seen.push_back({tuft->x(), tuft->y(), double(tuft->Face())});
        for (auto& b : w.booms->children()) seen.push_back({b->x(), b->y(), b->rotation()});
        EXPECT_EQ(w.game.runtime().seed(), rt::RuntimeConfig::kFixedSeed);
        return std::pair{seen, w.liveBursts()};
    };
    auto [first, bursts] = run();
    ASSERT_GT(bursts, 0);
    ASSERT_GT(first.size(), size_t(bursts));
    EXPECT_EQ(run().first, first);
}

TEST(Ground, AGrassTuftBendsWhileTouchedAndStraightensOnceFree) {
    WorldFixture w{corridor(60)};
    w.start();
    std::shared_ptr<BitmapSquare> tuft;
    for (auto& t : w.ground->grassArray())
        if (t->x() >= 200) {
            tuft = t;
            break;
        }
    ASSERT_TRUE(tuft);
    w.ground->moveCamera(tuft->x() - 140, 0);  // the tuft under the bird's centre
    w.hero->setY(265);                         // among the blades, clear of the ground
    for (int i = 0; i < 11; ++i) w.contacts();
    EXPECT_EQ(tuft->Step(), 9);
    w.contacts();
    EXPECT_EQ(tuft->Step(), 9);
    EXPECT_EQ(w.liveBursts(), 0);
    w.hero->setY(150);
    for (int i = 9; i > 0; --i) {
        w.contacts();
        EXPECT_EQ(tuft->Step(), i - 1);
    }
    w.contacts();
    EXPECT_EQ(tuft->Step(), 0);
}

TEST(Ground, NothingHappensAfterGameOverButPopUpsRunToTheirEnd) {
    WorldFixture w{with(emptyGrid(40), {{7, 7, B}, {9, 7, G}})};
    w.start();
    w.ground->crashMode = 1;
    w.contacts();  // a pop-up
    w.ground->updateEffect();
    w.addBursts(20);
    w.ground->moveCamera(20, 0);
    ASSERT_EQ(w.losses, 1);
    ASSERT_TRUE(w.ground->stopped());
    const double camera = w.ground->cameraX;
    const size_t tiles = w.ground->roads().size();
    const int bursts = w.liveBursts();
    for (int i = 0; i < 5; ++i) w.ground->moveCamera(20, 0);
    EXPECT_EQ(w.ground->cameraX, camera);
    EXPECT_EQ(w.ground->roads().size(), tiles);
    EXPECT_EQ(w.liveBursts(), bursts);
    EXPECT_EQ(w.losses, 1);
    EXPECT_EQ(w.wins, 0);
    // The pop-up showed columns 0 and 1; thirteen more calls show up to 14, the next removes it.
    auto pop = w.ground->scoreArray().at(0);
    for (int i = 0; i < 13; ++i) w.ground->updateEffect();
    EXPECT_EQ(pop->Step(), 14);
    EXPECT_EQ(pop->parent(), w.booms.get());
    w.ground->updateEffect();
    EXPECT_TRUE(w.ground->scoreArray().empty());
    EXPECT_EQ(pop->parent(), nullptr);
}

TEST(Ground, TilesLeavingTheStageAreDropped) {
    WorldFixture w{corridor(60)};
    w.start();
    w.ground->moveCamera(20, 0);
    EXPECT_TRUE(w.hasTile(0, 0));  // left edge at -20: not yet below it
    w.ground->moveCamera(1, 0);
    EXPECT_FALSE(w.hasTile(0, 0));
    EXPECT_TRUE(w.hasTile(1, 0));
    for (auto& t : w.ground->grassArray()) EXPECT_GE(t->x(), 20);
}

// The impulse a burst body was thrown with, read back from its velocity and mass, and the
// direction it flies in.
struct Throw {
    double force, angle;
};
Throw thrown(const b2Body* body) {
    const b2Vec2 v = body->GetLinearVelocity();
    return {std::hypot(v.x, v.y) * body->GetMass(), std::atan2(v.y, v.x)};
}
rt::Point at(const rt::DisplayObjectPtr& o) { return {o->x(), o->y()}; }

TEST(Ground, BurstsStartWhereTheContactRulesThrowThem) {
    constexpr double kEps = 1e-3, kPi = 3.14159265358979;
    {
        SCOPED_TRACE("a feather from the ground: at the bird's centre, force below 5");
        WorldFixture w{with(emptyGrid(40), {{7, 7, G}})};
        w.start();
        for (int i = 0; i < 5; ++i) w.contacts();
        ASSERT_EQ(Booms::booArray.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            auto pic = w.booms->getChildAt(i);
            EXPECT_NEAR(pic->x(), 150, kEps);
            EXPECT_NEAR(pic->y(), 150, kEps);
            EXPECT_LT(thrown(Booms::booArray[size_t(i)]).force, 5 + kEps);
        }
        EXPECT_EQ(w.count("GAME_Hit"), 1);  // at the fifth
    }
    {
        SCOPED_TRACE("a smashed box: pop-up above right, debris 40 px right, force 5 to 10");
        WorldFixture w{with(emptyGrid(40), {{7, 7, B}})};
        w.start();
        w.ground->crashMode = 1;
        w.contacts();
        ASSERT_EQ(w.booms->numChildren(), 5);
        EXPECT_EQ(at(w.booms->getChildAt(0)).x, 170);
        EXPECT_EQ(at(w.booms->getChildAt(0)).y, 110);
        ASSERT_EQ(Booms::booArray.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(w.booms->getChildAt(i + 1)->x(), 190, kEps);
            EXPECT_NEAR(w.booms->getChildAt(i + 1)->y(), 150, kEps);
            Throw t = thrown(Booms::booArray[size_t(i)]);
            EXPECT_GE(t.force, 5 - kEps);
            EXPECT_LT(t.force, 10 + kEps);
            // Thrown anywhere but up and to the left.
            EXPECT_GE(t.angle, -kPi / 2 - kEps);
        }
    }
    {
        SCOPED_TRACE("the burst of a lost run: twenty at the bird's centre, force below 10");
        WorldFixture w{with(emptyGrid(40), {{7, 7, G}})};
        w.start();
        w.addBursts(20);
        const int before = w.booms->numChildren();
        w.contacts();
        ASSERT_EQ(w.losses, 1);
        ASSERT_EQ(Booms::booArray.size(), 40u);
        for (int i = 0; i < 20; ++i) {
            EXPECT_NEAR(w.booms->getChildAt(before + i)->x(), 150, kEps);
            EXPECT_NEAR(w.booms->getChildAt(before + i)->y(), 150, kEps);
            EXPECT_LT(thrown(Booms::booArray[size_t(20 + i)]).force, 10 + kEps);
        }
    }
}

TEST(Ground, NoTuftBendsOnTheTickTheRunIsLost) {
    WorldFixture w{corridor(60)};
    w.start();
    std::shared_ptr<BitmapSquare> tuft;
    for (auto& t : w.ground->grassArray())
        if (t->x() >= 200) {
            tuft = t;
            break;
        }
    ASSERT_TRUE(tuft);
    w.ground->moveCamera(tuft->x() - 140, 0);
    w.hero->setY(275);  // in the blades and on the ground below them
    w.contacts();
    ASSERT_EQ(w.losses, 0);
    ASSERT_EQ(tuft->Step(), 1);
    w.addBursts(20);
    w.contacts();
    ASSERT_EQ(w.losses, 1);
    EXPECT_EQ(tuft->Step(), 1);
}

TEST(Ground, TilesOfBrokenCellsLeaveOnceScrolledPast) {
    // Cells naming no picture of their table, or no kind at all: the tiles show nothing, yet
    // must not pile up as the level scrolls.
    LevelGrid g = emptyGrid(200);
    for (auto& col : g) {
        col[3] = GridInfo{0, 99, 0};
        col[5] = GridInfo{7, 0, 0};
    }
    WorldFixture w{std::move(g)};
    w.start();
    while (w.ground->cameraX < 3000) w.ground->moveCamera(3, 0);
    ASSERT_EQ(w.wins, 0);
    EXPECT_LE(w.ground->roads().size(), 26u * 2);
    EXPECT_LE(size_t(w.road->numChildren()), 26u * 3);
}

}  // namespace
