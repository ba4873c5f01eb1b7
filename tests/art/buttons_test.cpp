// Buttons and button groups: frames per state, hover, leave and click through the stage's
// pointer input, and buttons that went inert by leaving the stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArtFixture.hpp"
#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "runtime/Stage.hpp"

namespace {

// The helpers send input through the stage's pointer calls, and calls keeps the callback names in
// firing order, so a test can check which ran and which came first.
class Buttons : public ArtTest {
  protected:
    // A button of n frames of 40 x 20 at (x, 0) on the stage.
    BtnSpritePtr button(int frames, double x) {
        std::vector<rt::PicturePtr> f;
        for (int i = 0; i < frames; ++i) f.push_back(rt::Picture::create(40, 20));
        auto b = rt::make<BtnSprite>(f);
        b->setX(x);
        runtime().stage()->addChild(b);
        return b;
    }
    rt::Stage& stage() { return *runtime().stage(); }
    // Half way down a 20 pixel button; for buttons at x 0 and 100 the pointer lands at 10 or 110,
    // so it hits just one.
    void over(const BtnSpritePtr& b) { stage().pointerMove(b->x() + 10, 10); }
    void away() { stage().pointerMove(470, 310); }
    void click(const BtnSpritePtr& b) {
        stage().pointerDown(b->x() + 10, 10);
        stage().pointerUp(b->x() + 10, 10);
    }
    std::vector<std::string> calls;
    // The tag is copied into the callbacks because the argument may be a temporary, while this is
    // held as a pointer, so the fixture has to outlive the group.
    RadioBoxOptions recorded(const std::string& tag) {
        RadioBoxOptions o;
        o.btnF = [this, tag] { calls.push_back(tag + ".click"); };
        o.pF = [this, tag] { calls.push_back(tag + ".over"); };
        o.bF = [this, tag] { calls.push_back(tag + ".out"); };
        return o;
    }
};

}  // namespace

TEST_F(Buttons, ShowFrameClamps) {
    auto b = button(2, 0);
    struct Case {
        int asked, shown;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {9, 2}};
    // Frames count from 1 and BitMaps from 0, hence shown - 1: asking for 9 on two frames shows
    // frame 2, which is BitMaps[1].
    for (auto& c : cases) {
        b->showFrame(c.asked);
        EXPECT_EQ(b->currentFrame(), c.shown) << c.asked;
        EXPECT_EQ(b->bitmap()->picture(), b->BitMaps[c.shown - 1]) << c.asked;
    }
    // Input over the picture targets the button itself.
    EXPECT_EQ(stage().targetAt(10, 10), b.get());
}

TEST_F(Buttons, PlainButton) {
    auto b = button(2, 0);
    RadioBox group({b, recorded("a")});
    ASSERT_EQ(group.radioArray.size(), 1u);
    EXPECT_EQ(b->currentFrame(), 1);
    over(b);
    EXPECT_EQ(b->currentFrame(), 2);
    click(b);
    EXPECT_EQ(b->currentFrame(), 2);
    away();
    EXPECT_EQ(b->currentFrame(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.over", "a.click", "a.out"}));
}

TEST_F(Buttons, ToggleWalksItsStates) {
    auto b = button(4, 0);
    RadioBoxOptions o = recorded("t");
    o.btnCount = 2;
    o.btnSelected = 2;
    RadioBox group({b, o});
    struct Step {
        const char* what;
        int frame;
    } steps[] = {{"start", 3}, {"over", 4},  {"click", 2}, {"away", 1},
                 {"over", 2},  {"click", 4}, {"away", 3}};
    // With btnCount 2 the four frames form two states of a normal and a hover frame: 1 and 2, then
    // 3 and 4. State 2 starts at 3, hover gives 4, and the click switches state under the pointer
    // to 2. The "start" step matches no branch, so it checks the frame set by the wiring.
    for (auto& s : steps) {
        std::string w = s.what;
        if (w == "over")
            over(b);
        else if (w == "click")
            click(b);
        else if (w == "away")
            away();
        EXPECT_EQ(b->currentFrame(), s.frame) << w;
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "t.click"), 2);
}

TEST_F(Buttons, HoverMovesTheHighlightWithinTheGroup) {
    auto a = button(2, 0), b = button(2, 100);
    RadioBox group({a, recorded("a"), b, recorded("b")});
    // A is highlighted; the pointer then moves onto B.
    group.setActiveID(0);
    // Drops whatever setActiveID recorded, so the expected list holds just the callbacks of the
    // hover.
    calls.clear();
    over(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.out", "b.over"}));
    EXPECT_EQ(a->currentFrame(), 1);
    EXPECT_EQ(b->currentFrame(), 2);
    EXPECT_FALSE(group.radioArray[0]->isActive);
    EXPECT_TRUE(group.radioArray[1]->isActive);
}

TEST_F(Buttons, MalformedArgumentsWireNothing) {
    auto a = button(2, 0), b = button(2, 100);
    // The list has to alternate button and options. A mistake drops the list as a whole, so even
    // the complete first pair of odd stays unwired.
    RadioBox odd({a, recorded("a"), b});
    RadioBox swapped({recorded("a"), a});
    EXPECT_TRUE(odd.radioArray.empty());
    EXPECT_TRUE(swapped.radioArray.empty());
    over(a);
    click(a);
    over(b);
    click(b);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(a->currentFrame(), 1);
}

TEST_F(Buttons, AButtonThatLeftTheStageStaysInert) {
    auto holder = rt::make<rt::Container>();
    stage().addChild(holder);
    auto b = rt::make<BtnSprite>(rt::Picture::create(40, 20), rt::Picture::create(40, 20));
    holder->addChild(b);
    RadioBox group({b, recorded("a")});
    // The button leaves together with its parent, and coming back to the same place does not
    // restore the wiring.
    stage().removeChild(*holder);
    stage().addChild(holder);
    over(b);
    click(b);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(b->currentFrame(), 1);
}

TEST_F(Buttons, AGroupMovedIntoPlaceKeepsItsWiring) {
    // Owners keep their group as a member and build it when they show their controls.
    auto a = button(2, 0), b = button(2, 100);
    RadioBox group({});
    // The temporary group dies at the end of this statement, so the hovers below depend on the
    // wiring having followed the move into group.
    group = RadioBox({a, recorded("a"), b, recorded("b")});
    over(a);
    EXPECT_EQ(a->currentFrame(), 2);
    over(b);
    EXPECT_EQ(a->currentFrame(), 1);
    EXPECT_EQ(b->currentFrame(), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.over", "a.out", "b.over"}));
    // B is still highlighted here, so the next hover has to switch both flags, read from moved
    // because it now owns the entries.
    RadioBox moved(std::move(group));
    over(a);
    EXPECT_TRUE(moved.radioArray[0]->isActive);
    EXPECT_FALSE(moved.radioArray[1]->isActive);
}
