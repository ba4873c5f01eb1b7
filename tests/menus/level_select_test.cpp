// The level select: cards from the saved progress, the pager's taps and swipes, the way into a
// run and back.

#include "MenuFixture.hpp"
#include "save/ComInfo.hpp"

namespace {

using nlohmann::json;

TEST_F(MenuTest, FirstLaunchShowsTheFirstCardOpenAndTheOthersLocked) {
    toLevelSelect();
    json m = menu();
    EXPECT_EQ(m["page"], 0);
    // The value pressedPage holds while no card press is pending; a swipe puts it back to this as
    // well.
    EXPECT_EQ(m["pressedPage"], 9999);
    EXPECT_EQ(m["indexX"], 0);
    ASSERT_EQ(m["cards"].size(), 3u);
    // Card 0 is open with state 0, while the cards after it start at -1, the locked state.
    EXPECT_EQ(m["cards"][0], (json{{"Level_ID", 0},
                                   {"levelState", 0},
                                   {"Lock", false},
                                   {"Active", false},
                                   {"stars", 0},
                                   {"digits", "0000"}}));
    for (int i : {1, 2})
        EXPECT_EQ(m["cards"][i], (json{{"Level_ID", i},
                                       {"levelState", -1},
                                       {"Lock", true},
                                       {"Active", false},
                                       {"stars", 0},
                                       {"digits", "0000"}}));
    // Card 2 would stand at x 672, so just the two cards nearer the left are looked up, together
    // with the back control.
    for (auto name : {"iconArray[0]", "iconArray[1]", "back_btn"})
        EXPECT_NE(game.findControl(name), nullptr) << name;
}

// The record holds the level's state, its stars and its score, in that order. The other fields are
// the looks expected from it.
struct CardCase {
    const char* name;
    std::array<int, 3> record;
    bool lock, active;
    int stars;
    const char* digits;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class CardLooks : public MenuTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardLooks, ShowTheRecord) {
    const CardCase& c = GetParam();
    // The record has to be in place before the screen opens, because the cards are made from it.
    // Card 1 is used since it is locked by default, so an open look must come from the record.
    ComInfo::LevelState[1] = c.record;
    toLevelSelect();
    json card = menu()["cards"][1];
    EXPECT_EQ(card["Lock"], c.lock);
    EXPECT_EQ(card["Active"], c.active);
    EXPECT_EQ(card["stars"], c.stars);
    EXPECT_EQ(card["digits"], c.digits);
}

// Scores are padded to four digits, 250 to "0250", and longer ones keep their leading four, 123456
// to "1234". A locked level hides its saved stars and score. One value out of range spoils the
// whole record: with 5 stars even a valid state and score fall back to the locked default.
INSTANTIATE_TEST_SUITE_P(
    Records, CardLooks,
    ::testing::Values(CardCase{"Open", {0, 3, 250}, false, false, 0, "0250"},
                      CardCase{"Cleared", {1, 2, 915}, false, true, 2, "0915"},
                      CardCase{"ClearedNoStars", {1, 0, 870}, false, true, 0, "0870"},
                      CardCase{"FirstFourDigits", {1, 3, 123456}, false, true, 3, "1234"},
                      CardCase{"LockedHidesAll", {-1, 3, 999}, true, false, 0, "0000"},
                      CardCase{"UnreadableIsDefault", {7, 9, -5}, true, false, 0, "0000"},
                      CardCase{"StarsOutOfRange", {1, 5, 100}, true, false, 0, "0000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, AMissingRecordShowsTheDefault) {
    // Leaves the record of level 0 alone, so cards 1 and 2 have nothing to read. The row must
    // still have its three cards.
    ComInfo::LevelState.resize(1);
    toLevelSelect();
    EXPECT_EQ(menu()["cards"][2]["Lock"], true);
    EXPECT_EQ(menu()["cards"].size(), 3u);
}

TEST_F(MenuTest, ATapOnTheCurrentOpenCardStoresTheLevelAndOpensTheRun) {
    ComInfo::LevelState[1] = {0, 0, 0};
    toLevelSelect();
    swipe(300, 200);
    // Gives the row time to come to rest. One page is 270 px, so card 1 moves from x 402 to 132
    // and the tap at 240 falls on it.
    game.ticks(40);
    EXPECT_EQ(menu()["indexX"], -270);
    game.tap(240, 150);
    EXPECT_EQ(game.sceneNumber(), 4);
    EXPECT_EQ(game.root().gameLevel, 1);
}

TEST_F(MenuTest, ALockedCardIgnoresTapsAlsoAfterASwipe) {
    toLevelSelect();
    // Set to a known value, so that a locked card that stored its own number would show up in the
    // last check.
    game.root().gameLevel = 0;
    game.tap(430, 150);  // the locked neighbour showing at the right edge
    EXPECT_EQ(game.sceneNumber(), 3);
    swipe(300, 200);
    game.ticks(40);
    game.tap(240, 150);
    EXPECT_EQ(game.sceneNumber(), 3);
    EXPECT_EQ(menu()["page"], 1);
    // The press was noted for card 1, which is also the current page. The lock alone is what keeps
    // the run from opening.
    EXPECT_EQ(menu()["pressedPage"], 1);
    EXPECT_EQ(game.root().gameLevel, 0);
}

TEST_F(MenuTest, APartlyVisibleOpenNeighbourDoesNothing) {
    ComInfo::LevelState[1] = {0, 0, 0};
    toLevelSelect();
    game.tap(430, 150);
    EXPECT_EQ(game.sceneNumber(), 3);
    EXPECT_EQ(menu()["page"], 0);
    // The press is noted, but it names card 1 while the page is 0. A card has to be the current
    // one before a tap opens it.
    EXPECT_EQ(menu()["pressedPage"], 1);
}

TEST_F(MenuTest, NinePixelsIsATapAndTenASwipe) {
    toLevelSelect();
    swipe(240, 231);  // pressed on card 0, lifted 9 px left
    EXPECT_EQ(game.sceneNumber(), 4);
    EXPECT_EQ(game.root().gameLevel, 0);

    // The first half ended in a run, so the level select is entered anew and the ten pixel swipe
    // starts from page 0.
    game.scene(3);
    swipe(240, 230);
    EXPECT_EQ(game.sceneNumber(), 3);
    EXPECT_EQ(menu()["page"], 1);
    // A swipe clears the noted press. Otherwise the card under the finger would count as chosen
    // when the page turns.
    EXPECT_EQ(menu()["pressedPage"], 9999);
}

TEST_F(MenuTest, SwipesBeyondTheEndsLeaveThePageAndClearThePress) {
    toLevelSelect();
    swipe(200, 300);  // right on page 0
    EXPECT_EQ(menu()["page"], 0);
    EXPECT_EQ(menu()["pressedPage"], 9999);
    // Two swipes with no tick between them: the page number changes at once, and the row catches
    // up during the ticks that follow, to 2 * -270 = -540.
    swipe(300, 100);
    swipe(300, 100);
    game.ticks(40);
    EXPECT_EQ(menu()["page"], 2);
    EXPECT_EQ(menu()["indexX"], -540);
    swipe(300, 100);  // left on the last page
    game.ticks(40);
    EXPECT_EQ(menu()["page"], 2);
    EXPECT_EQ(menu()["indexX"], -540);
    EXPECT_EQ(menu()["pressedPage"], 9999);
}

TEST_F(MenuTest, TheRowEndsAtTheLastPageAskedWhileStillMoving) {
    toLevelSelect();
    // The page goes 0, 1, 2 and back to 1, with 5 ticks after each of the first two swipes. The
    // row must settle at the page asked for last, -270, and not at a target left from an earlier
    // slide.
    swipe(300, 100);
    game.ticks(5);
    swipe(300, 100);
    game.ticks(5);
    swipe(100, 300);
    game.ticks(40);
    EXPECT_EQ(menu()["page"], 1);
    EXPECT_EQ(menu()["indexX"], -270);
}

TEST_F(MenuTest, ASwipeThatBeginsOverTheBackControlTurnsThePage) {
    toLevelSelect();
    swipe(300, 100);
    // A swipe to the right changes nothing on page 0, so the test needs to stand on page 1 first.
    ASSERT_EQ(menu()["page"], 1);
    swipe(25, 200, 295);  // from the back control, to the right
    EXPECT_EQ(game.sceneNumber(), 3);
    EXPECT_EQ(menu()["page"], 0);
}

TEST_F(MenuTest, ACtrlPressChoosesTheCurrentCardAtOnce) {
    toLevelSelect();
    // The press comes alone, with no touch begun and no release, so the choice must be made on the
    // press itself.
    game.press(240, 150, true);
    EXPECT_EQ(game.sceneNumber(), 4);
}

TEST_F(MenuTest, BackControlAndBackKeyReturnToTheTitleAndMenuDoesNothing) {
    toLevelSelect();
    game.key(rt::keys::MENU);
    EXPECT_EQ(game.sceneNumber(), 3);
    EXPECT_TRUE(game.key(rt::keys::BACK));
    EXPECT_EQ(game.sceneNumber(), 1);
    ASSERT_TRUE(game.tapControl("play_btn"));
    ASSERT_TRUE(game.tapControl("back_btn"));
    EXPECT_EQ(game.sceneNumber(), 1);
    EXPECT_FALSE(game.runtime().exited());
}

// A finger resting on the card while Back leaves must not choose it when lifted on the title.
TEST_F(MenuTest, AFingerLiftedOnTheTitleAfterBackChoosesNothing) {
    toLevelSelect();
    // Finger and pointer go down but are not lifted yet, which leaves a press pending on card 0
    // when Back is handled.
    game.touchBegin(240, 150);
    game.press(240, 150);
    game.key(rt::keys::BACK);
    ASSERT_EQ(game.sceneNumber(), 1);
    // The lift is heard through the stage, which outlives the screen. A listener left there would
    // still choose the card from the title.
    EXPECT_FALSE(game.stage().hasListener(rt::events::TOUCH_END));
    game.touchEnd(240, 150);
    game.release(240, 150);
    EXPECT_EQ(game.sceneNumber(), 1);
    // And the next visit starts clean.
    ASSERT_TRUE(game.tapControl("play_btn"));
    EXPECT_EQ(menu()["pressedPage"], 9999);
    EXPECT_EQ(menu()["page"], 0);
}

TEST_F(MenuTest, LeavingReleasesWhatTheScreenMade) {
    toLevelSelect();
    // Scene and picture are held here before leaving, so that both can still be examined once the
    // screen has let go of them.
    auto scene = game.control().scenes()[3];
    auto bg = game.root().bgBitmap->picture();
    game.scene(1);
    EXPECT_EQ(scene->numChildren(), 0);
    EXPECT_EQ(scene->parent(), nullptr);
    ASSERT_TRUE(bg);
    // Dropping the reference is not enough: the picture must have been disposed, even though this
    // test still holds it.
    EXPECT_TRUE(bg->disposed());
}

}  // namespace
