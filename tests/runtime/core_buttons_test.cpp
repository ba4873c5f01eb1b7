// Keys and pad buttons on the stage: the one button's hold of a run's flying input and its
// rules, and the focus ring's controls, order, likely buttons, pager and presses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Buttons.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Event.hpp"
#include "runtime/FocusRing.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"

using namespace rt;

namespace {

// A run that flies while `flying` says so and writes each change of its hold.
struct FlyingRun {
    bool flying = true;
    std::vector<bool> holds;
    std::shared_ptr<HoldTaker> taker = std::make_shared<HoldTaker>();
    explicit FlyingRun(Stage& s) {
        taker->flying = [this] { return flying; };
        taker->hold = [this](bool down) { holds.push_back(down); };
        s.buttons().setHoldTaker(taker);
    }
};

// A button: a container with a filled box, counting its clicks.
struct Button {
    std::shared_ptr<Container> box = make<Container>();
    int clicks = 0;
    Connection c;
    Button(Container& parent, const std::string& name, double x, double y, double w = 40,
           double h = 30) {
        auto s = make<Shape>();
        s->graphics().beginFill(0xFF0000);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        box->addChild(s);
        box->setName(name);
        box->setX(x);
        box->setY(y);
        parent.addChild(box);
        c = box->on(events::CLICK, [this](Event&) { ++clicks; });
    }
};

void tapKey(Stage& s, Key k, bool shift = false) {
    s.buttons().key(k, true, shift);
    s.buttons().key(k, false, shift);
}

std::string focusName(Stage& s) {
    auto* f = s.buttons().focus().focused();
    return f ? f->name() : "";
}

void frame() {
    FrameEvent e(0);
    DisplayObject::broadcast(e);
}

}  // namespace

TEST(OneButton, KeysPadsAndMarginsAreOneHoldUntilAllAreUp) {
    Stage stage;
    FlyingRun run(stage);
    auto& b = stage.buttons();
    b.key(Key::Space, true);
    b.key(Key::Space, true);  // a repeat
    b.pad(0, PadButton::A, true);
    b.marginPress(0, true);
    b.key(Key::Space, false);
    b.pad(0, PadButton::A, false);
    EXPECT_EQ(run.holds, std::vector<bool>{true});
    EXPECT_TRUE(b.holding());
    b.marginPress(0, false);
    EXPECT_EQ(run.holds, (std::vector<bool>{true, false}));
    b.key(Key::Up, false);  // never down: nothing
    for (Key k : {Key::Up, Key::W, Key::Enter}) {
        b.key(k, true);
        b.key(k, false);
    }
    b.pad(3, PadButton::RightTrigger, true);
    b.pad(3, PadButton::RightTrigger, false);
    EXPECT_EQ(run.holds,
              (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
    // Keys that are not the one button fly nothing.
    for (Key k : {Key::Down, Key::Left, Key::Right, Key::Tab}) tapKey(stage, k);
    b.pad(0, PadButton::X, true);
    EXPECT_EQ(run.holds.size(), 10u);
}

TEST(OneButton, AHoldEndsWhenTheRunStopsFlyingAndAKeyFromBeforeNeverStartsOne) {
    Stage stage;
    FlyingRun run(stage);
    auto& b = stage.buttons();
    b.key(Key::Space, true);
    run.flying = false;  // a board opened
    frame();
    EXPECT_EQ(run.holds, (std::vector<bool>{true, false}));
    b.key(Key::Space, false);  // its release presses nothing, flies nothing
    EXPECT_EQ(run.holds.size(), 2u);

    b.key(Key::Enter, true);  // pressed Continue while the board showed
    run.flying = true;
    frame();
    b.key(Key::Enter, false);
    EXPECT_EQ(run.holds.size(), 2u) << "a key from before the run flew never holds it";
    // A margin press off a run is no control and no hold.
    run.flying = false;
    b.marginPress(1, true);
    b.marginPress(1, false);
    EXPECT_EQ(run.holds.size(), 2u);
}

TEST(OneButton, BackMenuAndALostPad) {
    Stage stage;
    FlyingRun run(stage);
    std::vector<int> keysHeard;
    int lost = 0;
    auto k =
        stage.on<KeyEvent>(events::KEY_DOWN, [&](KeyEvent& e) { keysHeard.push_back(e.keyCode); });
    auto l = stage.on(INPUT_LOST, [&](Event&) { ++lost; });
    auto& b = stage.buttons();
    for (Key key : {Key::Escape, Key::Backspace, Key::F1}) tapKey(stage, key);
    for (PadButton p : {PadButton::B, PadButton::Back, PadButton::Start}) {
        b.pad(0, p, true);
        b.pad(0, p, false);
    }
    EXPECT_EQ(keysHeard, (std::vector<int>{keys::BACK, keys::BACK, keys::MENU, keys::BACK,
                                           keys::BACK, keys::MENU}));
    b.pad(0, PadButton::A, true);
    b.pad(1, PadButton::A, true);
    b.padGone(0);
    EXPECT_EQ(run.holds, std::vector<bool>{true}) << "pad 1 still holds";
    EXPECT_EQ(lost, 1);
    b.padGone(1);
    EXPECT_EQ(run.holds, (std::vector<bool>{true, false}));
    EXPECT_EQ(lost, 2);
}

TEST(FocusRing, WalksTheControlsInReadingOrderAndByDirection) {
    Stage stage;
    // Two rows: a b c on top, d e below; a hidden, an unclickable and a covered one between.
    Button a(stage, "a", 20, 20), b(stage, "b", 200, 25), c(stage, "c", 400, 15);
    Button d(stage, "d", 30, 200), e(stage, "e", 300, 200);
    Button hidden(stage, "hidden", 100, 100), covered(stage, "covered", 200, 100),
        offStage(stage, "off", 500, 100);
    hidden.box->setVisible(false);
    Button over(stage, "over", 190, 90, 60, 50);  // a board over "covered"
    over.c.remove();                              // takes no clicks itself
    auto& ring = stage.buttons().focus();
    std::vector<std::string> names;
    for (auto* o : ring.controls()) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    tapKey(stage, Key::Tab);  // shows the ring on the first
    EXPECT_EQ(focusName(stage), "a");
    tapKey(stage, Key::Tab);
    EXPECT_EQ(focusName(stage), "b");
    tapKey(stage, Key::Tab, true);
    tapKey(stage, Key::Tab, true);  // round to the last
    EXPECT_EQ(focusName(stage), "e");
    tapKey(stage, Key::Up);
    EXPECT_EQ(focusName(stage), "b") << "nearest above, leaning on the straight line";
    tapKey(stage, Key::Right);
    EXPECT_EQ(focusName(stage), "c");
    tapKey(stage, Key::Right);  // the edge: stays
    EXPECT_EQ(focusName(stage), "c");
    tapKey(stage, Key::Down);
    EXPECT_EQ(focusName(stage), "e");
    tapKey(stage, Key::Left);
    EXPECT_EQ(focusName(stage), "d");

    tapKey(stage, Key::Enter);
    tapKey(stage, Key::Space);
    stage.buttons().pad(0, PadButton::A, true);
    stage.buttons().pad(0, PadButton::A, false);
    EXPECT_EQ(d.clicks, 3);
    EXPECT_EQ(a.clicks + b.clicks + c.clicks + e.clicks + covered.clicks, 0);
    EXPECT_TRUE(ring.shown());
    stage.pointerMove(10, 10);  // the mouse hides it until the next key
    EXPECT_FALSE(ring.shown());
    stage.pointerMove(10, 10);
    tapKey(stage, Key::Down);
    EXPECT_EQ(focusName(stage), "d") << "the first key shows where the focus was";
}

TEST(FocusRing, TheLikelyButtonTakesTheFocusWhenItArrivesNotWhenUncovered) {
    Stage stage;
    Button a(stage, "a", 20, 20), b(stage, "b", 200, 20);
    FocusRing::preferFocus(b.box);
    tapKey(stage, Key::Down);
    EXPECT_EQ(focusName(stage), "b");
    tapKey(stage, Key::Left);
    EXPECT_EQ(focusName(stage), "a");
    // A board with its own likely button opens over both, then closes.
    auto board = make<Container>();
    stage.addChild(board);
    Button cover(*board, "cover", 0, 0, 480, 320);
    cover.c.remove();
    Button ok(*board, "ok", 300, 200);
    FocusRing::preferFocus(ok.box);
    frame();
    EXPECT_EQ(focusName(stage), "ok");
    stage.removeChild(*board);
    frame();
    EXPECT_EQ(focusName(stage), "a") << "b was there all along: the focus goes where it was";
}

TEST(FocusRing, APagerPagesAtTheEdgesAndOnTheShoulders) {
    Stage stage;
    Button a(stage, "a", 200, 100);
    std::vector<int> pages;
    auto pager = FocusRing::addPager([&](int dir) {
        pages.push_back(dir);
        return true;
    });
    tapKey(stage, Key::Left);  // shows the ring
    tapKey(stage, Key::Left);
    tapKey(stage, Key::Right);
    stage.buttons().pad(0, PadButton::LeftShoulder, true);
    stage.buttons().pad(0, PadButton::RightShoulder, true);
    EXPECT_EQ(pages, (std::vector<int>{-1, 1, -1, 1}));
    pager.reset();
    tapKey(stage, Key::Right);
    EXPECT_EQ(pages.size(), 4u);
}

TEST(FocusRing, ATabOnlyControlIsReachedByTabAndPassedByTheArrows) {
    Stage stage;
    // A row a b, and a switch at the lower right that the arrows from b would otherwise take.
    Button a(stage, "a", 100, 100), b(stage, "b", 300, 100), sw(stage, "switch", 400, 250);
    FocusRing::setTabOnly(sw.box);
    std::vector<int> pages;
    auto pager = FocusRing::addPager([&](int dir) {
        pages.push_back(dir);
        return true;
    });
    tapKey(stage, Key::Tab);
    tapKey(stage, Key::Right);
    EXPECT_EQ(focusName(stage), "b");
    tapKey(stage, Key::Down);
    EXPECT_EQ(focusName(stage), "b") << "the arrows pass the switch by";
    tapKey(stage, Key::Right);
    EXPECT_EQ(pages, (std::vector<int>{1})) << "the row's edge still pages";
    tapKey(stage, Key::Tab);
    EXPECT_EQ(focusName(stage), "switch");
    tapKey(stage, Key::Enter);
    EXPECT_EQ(sw.clicks, 1);
    tapKey(stage, Key::Left);
    EXPECT_EQ(focusName(stage), "b") << "and lead away from it";
}

TEST(FocusRing, NoRingWhileARunFlies) {
    Stage stage;
    Button a(stage, "a", 200, 100);
    FlyingRun run(stage);
    tapKey(stage, Key::Down);
    tapKey(stage, Key::Space);
    EXPECT_FALSE(stage.buttons().focus().shown());
    EXPECT_EQ(a.clicks, 0);
    run.flying = false;
    tapKey(stage, Key::Space);
    EXPECT_EQ(a.clicks, 1);
    EXPECT_TRUE(stage.buttons().focus().shown());
    run.flying = true;
    frame();
    EXPECT_FALSE(stage.buttons().focus().shown());
}

TEST(Buttons, DriverNamesAndUnknownOnes) {
    EXPECT_EQ(keyNamed("space"), Key::Space);
    EXPECT_EQ(keyNamed("f11"), Key::F11);
    EXPECT_EQ(padButtonNamed("a"), PadButton::A);
    EXPECT_EQ(padButtonNamed("dpleft"), PadButton::DpadLeft);
    EXPECT_EQ(padButtonNamed("rightshoulder"), PadButton::RightShoulder);
    for (const char* bad : {"", "Space", "q", "f12"}) EXPECT_FALSE(keyNamed(bad)) << bad;
    for (const char* bad : {"", "A", "z", "dpad"}) EXPECT_FALSE(padButtonNamed(bad)) << bad;
}
