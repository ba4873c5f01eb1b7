// The skill bar on the real root over a small world: its looks, taps in each state, spending
// and saving counts, the coin shop for an empty item, and what is left once it leaves the stage.

#include "run/SkillBar.hpp"

#include <gtest/gtest.h>

#include <array>

#include "save/ComInfo.hpp"
#include "save/DataCookie.hpp"
#include "shop/PurchaseShop.hpp"
#include "world/WorldFixture.hpp"

namespace {

// Drives a real SkillBar by simulated touches and mouse presses, then compares three places that
// must agree on a count: the item on the bar, ComInfo::GoodsState and the saved store. FakeRun is
// the bar's owner: the bar calls pauseGame on it when an empty item is tapped, and it answers by
// setting the bar idle. A test first calls build, which puts counts in GoodsState, wires the bar
// to the run and places it on the stage; only then do the item and input helpers have something to
// act on.
struct FakeRun : SkillBarOwner {
    SkillBar* bar = nullptr;
    int pauses = 0;
    // As the level run: the bar goes idle while paused.
    void pauseGame() override {
        ++pauses;
        if (bar) bar->setState(SkillBar::IDLE);
    }
};

class SkillBarTest : public ::testing::Test {
  public:
    WorldFixture w{corridor(60)};
    FakeRun run;
    SkillBarPtr bar;
    std::shared_ptr<PurchaseShop> shop;
    int stageTouches = 0;

    void SetUp() override {
        w.start();
        Plumeroc& root = w.game.root();
        // Makes a shop only if the root has none, so the bar and the test talk to the same one
        // through root.purchaseShop.
        if (!root.purchaseShop) {
            root.purchaseShop = rt::make<PurchaseShop>();
            root.shopPanel().addChild(root.purchaseShop);
        }
        shop = root.purchaseShop;
        // Touches bubble, so this counter also sees touches aimed at a child unless something on
        // the way stops them.
        w.game.stage().on(rt::events::TOUCH_BEGIN, [this](rt::Event&) { ++stageTouches; });
    }
    // Counts are stored before the bar exists because it takes its numbers from GoodsState. The
    // state is set last, once init has run.
    void build(std::array<int, 3> counts, int state = SkillBar::ACTIVE) {
        ComInfo::GoodsState.items = counts;
        bar = rt::make<SkillBar>(&run);
        run.bar = bar.get();
        w.game.stage().addChild(bar);
        bar->init();
        bar->setState(state);
    }
    SkillBarItem& item(int i) { return *bar->items()[size_t(i)]; }
    // A point inside item i in stage coordinates: items start at x 20, 75 apart, so item 1 gives
    // 20 + 75 + 35 = 130 across and 288 + 16 = 304 down.
    rt::Point centre(int i) { return {20 + 75.0 * i + 35, 288 + 16}; }
    void touch(int i) { w.game.touchBegin(centre(i).x, centre(i).y); }
    // A finger: its touch and the plain click it makes.
    void fingerTap(int i) { w.game.tap(centre(i).x, centre(i).y); }
    // The desktop's mouse: a press is touch point 0 and the pointer at once.
    void desktopCtrlClick(int i) {
        w.game.touchBegin(centre(i).x, centre(i).y);
        ctrlClick(i);
        w.game.touchEnd(centre(i).x, centre(i).y);
    }
    // Press and release share one point because a click needs both on the same target.
    void ctrlClick(int i) {
        w.game.press(centre(i).x, centre(i).y, true);
        w.game.release(centre(i).x, centre(i).y, true);
    }
    // Loads from the data directory before reading, so a test asks for what was saved and not just
    // for what memory held. GoodsState is shared, so call this after checks on the live values.
    std::array<int, 3> savedCounts() {
        ComInfo::load(w.game.dataDir());
        return ComInfo::GoodsState.items;
    }
};

TEST_F(SkillBarTest, ItemsStandAlongTheBottomAndShowTheirCounts) {
    build({1, 0, 3}, SkillBar::IDLE);
    ASSERT_EQ(bar->items().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(item(i).name(), "skillItem" + std::to_string(i));
        EXPECT_EQ(item(i).ID(), i);
        EXPECT_DOUBLE_EQ(item(i).x(), 20 + 75 * i);
        EXPECT_DOUBLE_EQ(item(i).y(), 288);
        // Step picks the item's own picture, while Face tells stocked (0) from empty (1).
        EXPECT_EQ(item(i).bg->Step(), i);
        EXPECT_NE(w.game.findControl("skillItem" + std::to_string(i)), nullptr);
    }
    EXPECT_EQ(bar->counts(), (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(item(0).bg->Face(), 0);
    EXPECT_EQ(item(1).bg->Face(), 1) << "none left";
    EXPECT_EQ(item(2).bg->Face(), 0);
    EXPECT_EQ(item(2).txt->digits()[0]->Step(), 3);
}

TEST_F(SkillBarTest, ATapSpendsOneSavesAndStartsTheSkill) {
    // Item 0 starts at 1, so a single tap also crosses into the empty look: count 0, face 1, digit
    // 0.
    build({1, 0, 3});
    touch(0);
    EXPECT_EQ(item(0).Count(), 0);
    EXPECT_EQ(item(0).bg->Face(), 1);
    EXPECT_EQ(item(0).txt->digits()[0]->Step(), 0);
    EXPECT_EQ(w.ground->crashMode, 1) << "the crash skill runs";
    EXPECT_EQ(stageTouches, 0) << "a tap on the bar never makes the bird climb";
    EXPECT_EQ(run.pauses, 0);
    EXPECT_EQ(savedCounts(), (std::array<int, 3>{0, 0, 3}));
}

TEST_F(SkillBarTest, EachItemStartsItsOwnSkill) {
    build({0, 1, 1});
    touch(1);
    EXPECT_EQ(w.ground->crashMode, 2) << "hide";
    // Checked between the two taps, so the pending timer below can only come from item 2.
    EXPECT_EQ(SkillBox::timerRemoveBox.pending(), false);
    touch(2);
    EXPECT_TRUE(SkillBox::timerRemoveBox.pending()) << "the box sweep";
    EXPECT_EQ(bar->counts(), (std::vector<int>{0, 0, 0}));
}

TEST_F(SkillBarTest, AnEmptyItemPausesTheRunAndOpensTheShop) {
    build({1, 0, 3});
    touch(1);
    EXPECT_EQ(run.pauses, 1);
    w.game.advance(0);  // the shop opens once the touch has been delivered
    EXPECT_STREQ(shop->stateName(), "shopping");
    // The refused tap must leave the count at 0, not take it to -1.
    EXPECT_EQ(item(1).Count(), 0);
    // Bought two of item 2 in the shop: closing it shows them before the run goes on.
    ComInfo::GoodsState.items[2] += 2;
    // Closing dispatches END_PURCHASE_SHOP, on which the bar reads GoodsState again: item 2 goes
    // from 3 to 3 + 2 = 5.
    shop->endPurchaseShop();
    w.game.advance(2000);
    EXPECT_EQ(bar->counts(), (std::vector<int>{1, 0, 5}));
    // pauseGame made the bar idle, and closing the shop does not wake it; that is left to the run.
    EXPECT_EQ(bar->State(), SkillBar::IDLE);
}

TEST_F(SkillBarTest, OnlyTouchesAndCtrlClicksAreTaps) {
    // Two of these inputs deliver both a touch and a click, yet each row expects one item spent (5
    // to 4): the bar must not count the pair twice.
    struct Case {
        const char* what;
        void (SkillBarTest::*input)(int);
        int spent;
    } cases[] = {
        {"touch begin", &SkillBarTest::touch, 1},
        {"finger tap (touch and plain click)", &SkillBarTest::fingerTap, 1},
        {"ctrl click", &SkillBarTest::ctrlClick, 1},
        {"desktop ctrl click (touch and ctrl click)", &SkillBarTest::desktopCtrlClick, 1},
    };
    for (const auto& c : cases) {
        build({5, 5, 5});
        (this->*c.input)(0);
        EXPECT_EQ(item(0).Count(), 5 - c.spent) << c.what;
        // The next pass builds a new bar in the same place, so the old one has to leave the stage
        // first or it could still take the input.
        w.game.stage().removeChild(*bar);
    }
    build({5, 5, 5});
    w.game.press(centre(0).x, centre(0).y);
    w.game.release(centre(0).x, centre(0).y);
    EXPECT_EQ(item(0).Count(), 5) << "a plain click does nothing";
}

TEST_F(SkillBarTest, TapsWhileIdleOrFinishedDoNothing) {
    for (int state : {SkillBar::IDLE, SkillBar::FINISHED}) {
        // Item 1 is empty on purpose: if the bar were listening, tapping it would pause the run.
        build({2, 0, 2}, state);
        touch(0);
        touch(1);
        ctrlClick(2);
        EXPECT_EQ(run.pauses, 0) << state;
        EXPECT_STREQ(shop->stateName(), "closed");
        EXPECT_EQ(w.ground->crashMode, 0);
        // Idle keeps the items and their counts, whereas finished drops the items altogether, so
        // item(i) must not be used then. The stored counts survive both.
        if (state == SkillBar::IDLE)
            EXPECT_EQ(bar->counts(), (std::vector<int>{2, 0, 2}));
        else
            EXPECT_TRUE(bar->items().empty());
        EXPECT_EQ(ComInfo::GoodsState.items, (std::array<int, 3>{2, 0, 2}));
        w.game.stage().removeChild(*bar);
    }
}

TEST_F(SkillBarTest, CountsStayCentredAndNeverNegative) {
    build({7, 12, -4});
    // The middle of the drawn digits: label x plus half the sum of the first digit's left edge and
    // the last one's right edge. For digits starting at 0 with total width W the label must sit at
    // 42 - W / 2, so a second digit moves it left.
    auto centreOf = [](const ScoreLabel& l) {
        const auto& d = l.digits();
        return l.x() + (d.back()->x() + d.back()->width() + d.front()->x()) / 2;
    };
    EXPECT_EQ(item(1).txt->digitCount(), 2);
    EXPECT_DOUBLE_EQ(centreOf(*item(0).txt), 42);
    EXPECT_DOUBLE_EQ(centreOf(*item(1).txt), 42);
    EXPECT_DOUBLE_EQ(item(1).txt->y(), 10);
    // Going from 12 to 9 drops a digit, so the label has to be placed again, not just redrawn.
    item(1).setCount(9);
    EXPECT_DOUBLE_EQ(centreOf(*item(1).txt), 42);
    EXPECT_EQ(item(2).Count(), 0) << "a negative count reads 0";
    // The -4 is corrected in the store as well as on the bar, so it cannot come back later.
    EXPECT_EQ(ComInfo::GoodsState.items[2], 0);
    EXPECT_EQ(item(2).bg->Face(), 1);
    item(2).setCount(-1);
    EXPECT_EQ(savedCounts()[2], 0);
}

TEST_F(SkillBarTest, AFailedSaveLetsPlayGoOnAndIsSaidOnce) {
    // A folder where the store's file should be: the store keeps its values in memory only.
    auto file = ComInfo::cookie().file();
    // The path was copied first, and the store is closed before its file is swapped for a folder.
    ComInfo::close();
    std::filesystem::remove(file);
    // The inner folder keeps this one from being empty, so a plain remove cannot clear it out of
    // the way.
    std::filesystem::create_directories(file / "keep");
    // Swallows what loading itself prints, leaving the second capture with only what the bar says
    // during play.
    testing::internal::CaptureStderr();
    ComInfo::load(w.game.dataDir());
    ASSERT_FALSE(ComInfo::cookie().persistent());
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    build({3, 3, 3});
    touch(0);
    touch(1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bar->counts(), (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(w.ground->crashMode, 2);
    size_t lines = 0;
    // Counts mentions of the bar's name. Two taps mean two failed saves, but only the first may be
    // reported.
    for (size_t at = err.find("SkillBar"); at != std::string::npos;
         at = err.find("SkillBar", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
}

TEST_F(SkillBarTest, LeavingTheStageStopsEverything) {
    // Others may listen to the shop too, so the later check compares with this starting value
    // instead of expecting false.
    const bool othersListen = shop->hasListener(PurchaseShop::END_PURCHASE_SHOP);
    build({1, 0, 3});
    EXPECT_TRUE(shop->hasListener(PurchaseShop::END_PURCHASE_SHOP));
    // The test's own pointer keeps the bar alive after removal, so its state and listeners can
    // still be read.
    w.game.stage().removeChild(*bar);
    EXPECT_EQ(bar->State(), SkillBar::FINISHED);
    EXPECT_TRUE(bar->items().empty());
    EXPECT_EQ(shop->hasListener(PurchaseShop::END_PURCHASE_SHOP), othersListen);
    EXPECT_FALSE(bar->hasListener(rt::events::TOUCH_BEGIN));
    EXPECT_FALSE(bar->hasListener(rt::events::CLICK));
    // Back on the stage and made active, it still takes no taps.
    w.game.stage().addChild(bar);
    bar->setState(SkillBar::ACTIVE);
    touch(1);
    EXPECT_EQ(run.pauses, 0);
    // Closes the shop with the bar already finished, so the event goes out after the bar has
    // stopped listening.
    shop->endPurchaseShop();
}

}  // namespace
