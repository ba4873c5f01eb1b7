// The coin shop on the real root: opening over a scene, buying, too few coins, OK and Cancel,
// the cost colour, the count limits, a failing store and a scene change under the open shop.

#include "shop/PurchaseShop.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "save/ComInfo.hpp"
#include "shell/Plumeroc.hpp"
#include "shop/ConfirmBoard.hpp"
#include "shop/ShopBoard.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

// Longer than the shop's fades, so that after advancing by this much the boards have reached their
// final visibility and transparency.
constexpr double kPastFadeMs = 600;

// Drives the shop through taps on named controls of the real root and reads the outcome from three
// places: the boards themselves, the reported state, and the coins and items in ComInfo.
class Shop : public ::testing::Test {
  protected:
    explicit Shop(const HeadlessRootOptions& opt = {}) : game(opt) {}

    PurchaseShop& shop() { return *game.root().purchaseShop; }
    ShopBoard& board() { return *shop().shopBoard; }

    // Changes the record in memory without saving it. What is on disk stays as it was, which lets
    // a test tell whether the shop itself saved.
    void setGoods(int coins, std::array<int, 3> items = {1, 1, 1}) {
        ComInfo::GoodsState.coins = coins;
        ComInfo::GoodsState.items = items;
    }
    void open() {
        shop().InitOut();
        game.advance(kPastFadeMs);
    }
    // Taps a shop control and lets the fades finish.
    void tap(const std::string& name, int times = 1) {
        // Repeated taps follow one another with no time between them. A failing ASSERT leaves only
        // this helper, not the test that called it, so the test runs on after a missing control.
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(game.tapControl(name)) << name << " not on screen";
        game.advance(kPastFadeMs);
    }
    nlohmann::json shopState() { return game.state()["shop"]; }
    // Reads what is really on disk. The store is closed and loaded again, which overwrites the
    // record in memory, so the live one is copied first and put back afterwards. The game goes on
    // with its own values and a reopened store.
    GoodsRecord saved() {
        ComInfo::close();
        GoodsRecord live = ComInfo::GoodsState;
        ComInfo::load(game.dataDir());
        GoodsRecord onDisk = ComInfo::GoodsState;
        ComInfo::GoodsState = live;
        return onDisk;
    }

    HeadlessRoot game;
};

TEST_F(Shop, OpensOverTheSceneAndTakesEveryPressUntilClosed) {
    game.scene(1);
    EXPECT_EQ(shopState()["state"], "closed");
    EXPECT_EQ(shop().parent(), &game.root().shopPanel());
    EXPECT_EQ(game.findControl("cancel_btn"), nullptr) << "a closed shop shows nothing";
    // A point near the bottom left corner, away from the boards. There may be no object there at
    // all, so the null check comes before asking whether the shop contains it.
    rt::DisplayObject* beneath = game.stage().targetAt(5, 315);
    EXPECT_FALSE(beneath && shop().contains(*beneath));

    open();
    EXPECT_EQ(shopState()["state"], "shopping");
    for (const char* name :
         {"cancel_btn", "confirm_btn", "itemsArray[0].btnsDirLeft", "itemsArray[2].btnsDirRight"})
        EXPECT_NE(game.findControl(name), nullptr) << name;
    // The OK button belongs to the result board, which is not shown while goods are being chosen.
    EXPECT_EQ(game.findControl("tip_btn"), nullptr);
    // Anywhere on the stage, outside the boards too, input lands in the shop.
    for (auto [x, y] : {std::pair{5.0, 315.0}, std::pair{470.0, 10.0}, std::pair{240.0, 160.0}}) {
        rt::DisplayObject* t = game.stage().targetAt(x, y);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(shop().contains(*t)) << x << "," << y;
    }

    tap("cancel_btn");
    EXPECT_EQ(shopState()["state"], "closed");
    EXPECT_FALSE(shop().bgShadow->visible());
    EXPECT_FALSE(board().visible());
    beneath = game.stage().targetAt(5, 315);
    EXPECT_FALSE(beneath && shop().contains(*beneath)) << "the closed shop lets input through";
}

TEST_F(Shop, APurchaseEqualToTheBalanceBuysAndIsSavedBeforeDone) {
    setGoods(35, {1, 2, 3});
    game.scene(1);
    open();
    tap("itemsArray[0].btnsDirRight", 2);
    tap("itemsArray[1].btnsDirRight");
    // The items cost 10, 15 and 20 coins, so two of the first and one of the second make 2 * 10 +
    // 15 = 35, the whole balance.
    EXPECT_EQ(shopState()["Money"], 35);
    EXPECT_EQ(board().moneyLabel->Face(), 0) << "a cost equal to the balance is affordable";

    // On disk as soon as Confirm returns, before any fade has run.
    GoodsRecord onDiskAtDone{};
    ASSERT_TRUE(game.tapControl("confirm_btn"));
    // No time has advanced since the tap, so a save made at the end of the fade would be missed
    // here and the comparison below would fail.
    onDiskAtDone = saved();
    game.advance(kPastFadeMs);
    EXPECT_EQ(shopState()["state"], "done");
    EXPECT_EQ(shop().confirmBoard->cLabel->Face(), ConfirmBoard::DoneRow);
    // The counts are added to what was owned: 1 + 2, 2 + 1 and 3 + 0 give three of each, and 35 -
    // 35 leaves no coins.
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{0, {3, 3, 3}}));
    EXPECT_EQ(saved(), (GoodsRecord{0, {3, 3, 3}}));
    EXPECT_EQ(onDiskAtDone, (GoodsRecord{0, {3, 3, 3}}));
    EXPECT_EQ(board().Money(), 0);
    EXPECT_EQ(board().moneyLabel->Score(), 0);
    EXPECT_EQ(board().moneyLabel->Face(), 0);
    EXPECT_EQ(board().totalMoneyLabel->Score(), 0);
    EXPECT_EQ(game.findControl("confirm_btn"), nullptr) << "only OK reacts on the result board";

    tap("tip_btn");
    EXPECT_EQ(shopState()["state"], "shopping");
    // A completed purchase clears the selection, so pressing Confirm again cannot buy the same
    // goods twice.
    EXPECT_EQ(shopState()["counts"], nlohmann::json::array({0, 0, 0}));
    EXPECT_FALSE(shop().confirmBoard->visible());
    EXPECT_TRUE(board().visible());
}

TEST_F(Shop, TooFewCoinsChangesNothingAndOkReturnsToTheSelection) {
    setGoods(30, {0, 0, 0});
    game.scene(1);
    open();
    tap("itemsArray[0].btnsDirRight", 2);
    tap("itemsArray[1].btnsDirRight");
    EXPECT_EQ(board().Money(), 35);
    // Face 1 is the row for a cost above the balance, here 35 against 30; face 0 is the affordable
    // one.
    EXPECT_EQ(board().moneyLabel->Face(), 1);

    tap("confirm_btn");
    EXPECT_EQ(shopState()["state"], "notEnough");
    EXPECT_EQ(shop().confirmBoard->cLabel->Face(), ConfirmBoard::NotEnoughRow);
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{30, {0, 0, 0}}));
    // The 30 coins were set in memory alone, so the defaults on disk show that the refused
    // purchase wrote nothing.
    EXPECT_EQ(saved(), ComInfo::defaultGoodsState()) << "nothing was saved";

    tap("tip_btn");
    auto s = shopState();
    EXPECT_EQ(s["state"], "shopping");
    // A refusal keeps the counts, unlike a completed purchase, so the player can lower them
    // instead of choosing again.
    EXPECT_EQ(s["counts"], nlohmann::json::array({2, 1, 0}));
    EXPECT_EQ(s["Money"], 35);
    EXPECT_EQ(board().totalMoneyLabel->Score(), 30);
    EXPECT_EQ(board().moneyLabel->Face(), 1);
}

TEST_F(Shop, ConfirmWithNothingSelectedDoesNothing) {
    setGoods(50);
    open();
    // A cost of 0 is within the balance, yet it must not count as a purchase: no result board
    // opens and the state stays at shopping.
    tap("confirm_btn");
    EXPECT_EQ(shopState()["state"], "shopping");
    EXPECT_EQ(ComInfo::GoodsState.coins, 50);
}

TEST_F(Shop, CancelSendsEndPurchaseShopOnceAndTheSelectionWaitsForTheNextVisit) {
    setGoods(100, {0, 0, 0});
    game.scene(1);
    int ends = 0;
    std::array<int, 3> itemsSeen{};
    auto c = shop().on(PurchaseShop::END_PURCHASE_SHOP, [&](rt::Event&) {
        ++ends;
        // The items are copied inside the listener, because the test is about what a listener
        // finds at that moment and not about the state later on.
        itemsSeen = ComInfo::GoodsState.items;
        EXPECT_TRUE(board().visible()) << "listeners run before anything fades";
    });
    open();
    tap("itemsArray[2].btnsDirRight");
    tap("confirm_btn");
    tap("tip_btn");
    tap("itemsArray[1].btnsDirRight", 3);
    // A second press while the board fades out, and a direct call after, close nothing more.
    ASSERT_TRUE(game.tapControl("cancel_btn"));
    // The result is not asserted, since the button may or may not still react during the fade.
    // What matters is that the event is sent once in total.
    game.tapControl("cancel_btn");
    shop().endPurchaseShop();
    game.advance(kPastFadeMs);
    shop().endPurchaseShop();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(itemsSeen, (std::array<int, 3>{0, 0, 1})) << "the purchase is in before the event";
    EXPECT_EQ(shopState()["state"], "closed");

    open();
    EXPECT_EQ(shopState()["counts"], nlohmann::json::array({0, 3, 0}));
    // The 20-coin item was bought and cleared earlier. The three items of 15 chosen afterwards
    // outlast the closing and still cost 45.
    EXPECT_EQ(shopState()["Money"], 45);
    // The listener refers to local variables of this test, so it is removed before they go out of
    // scope and the shop is torn down.
    c.remove();
}

TEST_F(Shop, TheCostColourFollowsTheBalance) {
    struct Case {
        int coins;
        int plusItem0;
        int row;
    };
    // A cost of 10 against 10 coins is affordable, 10 against 9 is not, and 30 against 25 is not.
    // With -5 coins and nothing chosen the cost of 0 still gets the affordable row, as the balance
    // counts as 0.
    for (Case k : {Case{0, 0, 0}, Case{10, 1, 0}, Case{9, 1, 1}, Case{-5, 0, 0}, Case{25, 3, 1}}) {
        setGoods(k.coins);
        open();
        if (k.plusItem0) tap("itemsArray[0].btnsDirRight", k.plusItem0);
        EXPECT_EQ(board().moneyLabel->Face(), k.row)
            << k.coins << " coins, cost " << board().Money();
        EXPECT_EQ(board().totalMoneyLabel->Score(), std::max(k.coins, 0));
        while (board().Money() > 0) tap("itemsArray[0].btnsDirLeft");
        // The selection was taken back to 0 first because it survives closing; the next case would
        // otherwise start with leftover counts.
        shop().endPurchaseShop();
        game.advance(kPastFadeMs);
    }
    // Coins won while the shop was closed recolour the cost when it opens again.
    setGoods(10);
    open();
    tap("itemsArray[0].btnsDirRight", 2);
    EXPECT_EQ(board().moneyLabel->Face(), 1);
    tap("cancel_btn");
    // The two items chosen earlier still cost 20. Against 10 coins that was too much, against 40
    // it is not, so opening must compare again even though the selection did not change.
    setGoods(40);
    open();
    EXPECT_EQ(board().moneyLabel->Face(), 0);
    EXPECT_EQ(board().totalMoneyLabel->Score(), 40);
}

TEST_F(Shop, CountsStayWithin0To99) {
    open();
    tap("itemsArray[0].btnsDirLeft");
    EXPECT_EQ(shopState()["counts"], nlohmann::json::array({0, 0, 0}));
    EXPECT_EQ(shopState()["Money"], 0);
    for (int i = 0; i < 3; ++i) {
        auto& row = *board().itemsArray[i];
        // Calls the row directly instead of tapping, which avoids waiting for a fade 303 times.
        // The 101 calls go two beyond the limit, and the last two must have no effect.
        for (int n = 0; n < 101; ++n) row.addCount();
    }
    EXPECT_EQ(shopState()["counts"], nlohmann::json::array({99, 99, 99}));
    // The total is 99 * 45 = 4455. A count that passed 99, or a cost that grew while the count
    // stood still, would make it differ.
    EXPECT_EQ(board().Money(), 99 * (10 + 15 + 20));
    EXPECT_EQ(board().moneyLabel->Score(), 4455);
    tap("itemsArray[1].btnsDirRight");
    EXPECT_EQ(board().Money(), 4455);
    tap("itemsArray[1].btnsDirLeft");
    EXPECT_EQ(board().Money(), 4455 - 15);
    EXPECT_EQ(board().itemsArray[1]->txt->Score(), 98);
}

TEST_F(Shop, AFadeTakenOverEndsInTheStateLastSet) {
    setGoods(100);
    open();
    tap("itemsArray[0].btnsDirRight");
    ASSERT_TRUE(game.tapControl("confirm_btn"));
    game.advance(100);  // the result board is still fading in
    // Returns to the selection while the boards are still moving towards the result. The later
    // call must win: the unfinished fade may not hide the board or leave it half transparent
    // afterwards.
    shop().stopPurchase();
    game.advance(kPastFadeMs);
    EXPECT_TRUE(board().visible());
    EXPECT_DOUBLE_EQ(board().alpha(), 1.0);
    EXPECT_FALSE(shop().confirmBoard->visible());
    EXPECT_EQ(shopState()["state"], "shopping");
}

// The shop sits on the root's own shop panel and not inside a scene, so ending scene 1 does not
// take it away. Of the 20 coins, one item is bought in scene 3 and another back in scene 1,
// leaving 10 and then 0.
TEST_F(Shop, StaysOpenAndUsableAcrossASceneChange) {
    setGoods(20, {0, 0, 0});
    game.scene(1);
    open();
    game.scene(3);
    game.advance(kPastFadeMs);
    EXPECT_EQ(shopState()["state"], "shopping");
    tap("itemsArray[0].btnsDirRight");
    tap("confirm_btn");
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{10, {1, 0, 0}}));
    tap("tip_btn");
    tap("cancel_btn");
    EXPECT_EQ(shopState()["state"], "closed");
    game.scene(1);
    open();
    tap("itemsArray[0].btnsDirRight");
    tap("confirm_btn");
    EXPECT_EQ(shopState()["state"], "done");
    EXPECT_EQ(ComInfo::GoodsState.coins, 0);
}

TEST_F(Shop, ABalanceBelowZeroInMemoryIsNeitherShownNorSpent) {
    setGoods(-20, {0, 0, 0});
    open();
    // The label shows the balance as 0 while the record keeps -20. The refusal must not write the
    // clamped value back either.
    EXPECT_EQ(board().totalMoneyLabel->Score(), 0);
    tap("itemsArray[0].btnsDirRight");
    tap("confirm_btn");
    EXPECT_EQ(shopState()["state"], "notEnough");
    EXPECT_EQ(ComInfo::GoodsState.coins, -20) << "nothing was bought";
}

// A folder where the store's file should be: the store runs in memory only.
HeadlessRootOptions memoryOnlyStore() {
    HeadlessRootOptions o;
    o.beforeGame = [](const std::filesystem::path& data) {
        // Creates a directory under the very name the database file would have. The entry inside
        // keeps it from being empty, so a plain removal of that name cannot clear the way for a
        // file.
        std::filesystem::create_directories(data / (ComInfo::StoreName + ".sqlite") / "keep");
    };
    return o;
}

class ShopWithoutADisk : public Shop {
  protected:
    // The options must reach the base constructor, because the game is built there and the folder
    // has to exist before the store is opened.
    ShopWithoutADisk() : Shop(memoryOnlyStore()) {}
};

TEST_F(ShopWithoutADisk, APurchaseThatCannotBeSavedStillLastsAndIsSaidOnce) {
    setGoods(100, {0, 0, 0});
    open();
    // Capturing starts after the root is built and the shop is open, so messages from start-up are
    // not part of the text searched below.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        tap("itemsArray[0].btnsDirRight");
        tap("confirm_btn");
        EXPECT_EQ(shopState()["state"], "done");
        tap("tip_btn");
    }
    std::string err = testing::internal::GetCapturedStderr();
    // Both purchases count although neither reached the disk: 100 - 2 * 10 = 80 coins and two
    // items.
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{80, {2, 0, 0}}));
    EXPECT_NE(err.find("shop:"), std::string::npos) << err;
    // The first and last places where the prefix occurs are the same, so two failed saves produced
    // one message.
    EXPECT_EQ(err.find("shop:"), err.rfind("shop:")) << "said once: " << err;
}

}  // namespace
