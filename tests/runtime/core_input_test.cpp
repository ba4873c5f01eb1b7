// Input targets and pointer/touch dispatch on the stage; bounding-box hit tests.
#include <gtest/gtest.h>

#include "runtime/Bitmap.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

using namespace rt;

namespace {

// A button: a container holding a 40 x 20 bitmap at (x, y).
ContainerPtr button(Container& parent, double x, double y) {
    auto b = make<Container>();
    b->addChild(make<Bitmap>(Picture::create(40, 20, true, 0xFF00FF00)));
    b->setX(x);
    b->setY(y);
    parent.addChild(b);
    return b;
}

}  // namespace

TEST(CoreInput, TargetsFollowVisibilityMouseFlagsAndStacking) {
    Stage stage;
    auto low = button(stage, 10, 10);
    auto high = button(stage, 20, 10);  // added later: on top where they overlap
    EXPECT_EQ(stage.targetAt(25, 15), high.get());
    EXPECT_EQ(stage.targetAt(12, 15), low.get());
    EXPECT_EQ(stage.targetAt(200, 200), nullptr);  // nothing: the stage itself

    high->setVisible(false);
    EXPECT_EQ(stage.targetAt(25, 15), low.get());
    high->setVisible(true);
    high->getChildAt(0)->setVisible(false);  // its only content hidden
    EXPECT_EQ(stage.targetAt(25, 15), low.get());
    high->getChildAt(0)->setVisible(true);

    // A container without mouse input hands the hit to its nearest enabled ancestor...
    auto group = make<Container>();
    stage.addChild(group);
    auto inGroup = button(*group, 100, 100);
    inGroup->setMouseEnabled(false);
    EXPECT_EQ(stage.targetAt(110, 110), group.get());
    // ...and with none enabled the input passes through to what lies below.
    group->setMouseEnabled(false);
    auto under = button(stage, 100, 100);
    stage.setChildIndex(*under, 0);
    EXPECT_EQ(stage.targetAt(110, 110), under.get());

    // mouseChildren = false: the container is the target instead of its descendants.
    auto outer = make<Container>();
    stage.addChild(outer);
    auto nested = button(*outer, 300, 200);
    EXPECT_EQ(stage.targetAt(310, 210), nested.get());
    outer->setMouseChildren(false);
    EXPECT_EQ(stage.targetAt(310, 210), outer.get());
    outer->setMouseEnabled(false);
    EXPECT_EQ(stage.targetAt(310, 210), nullptr);
}

TEST(CoreInput, ShapesAndTextHandTheirHitsToTheirContainer) {
    Stage stage;
    auto shape = make<Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(0, 0, 50, 50);
    stage.addChild(shape);
    EXPECT_EQ(stage.targetAt(10, 10), nullptr);  // directly on the stage: the stage
    auto holder = make<Container>();
    auto text = make<TextField>();
    text->setFieldSize(60, 20);
    text->setMouseEnabled(false);  // still makes its container a target
    holder->addChild(text);
    holder->setX(100);
    stage.addChild(holder);
    EXPECT_EQ(stage.targetAt(110, 5), holder.get());
}

TEST(CoreInput, InvisibleObjectsTakeNoTouchOrClick) {
    Stage stage;
    auto b = button(stage, 0, 0);
    int touches = 0, stageTouches = 0, clicks = 0;
    b->on(events::TOUCH_BEGIN, [&](Event&) { ++touches; });
    b->on(events::CLICK, [&](Event&) { ++clicks; });
    stage.on<TouchEvent>(events::TOUCH_BEGIN, [&](TouchEvent& e) {
        if (e.target() == &stage) ++stageTouches;
    });
    b->setVisible(false);
    stage.touchBegin(0, 5, 5);
    stage.pointerDown(5, 5);
    stage.pointerUp(5, 5);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(stageTouches, 1);
    b->setVisible(true);
    stage.touchBegin(3, 5, 5);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(stageTouches, 1);  // targeted at the button, heard by the stage through bubbling
}

TEST(CoreInput, TouchCarriesIdAndBubblesFromTarget) {
    Stage stage;
    auto b = button(stage, 0, 0);
    std::vector<std::string> log;
    b->on<TouchEvent>(events::TOUCH_END, [&](TouchEvent& e) {
        log.push_back("button " + std::to_string(e.touchPointID) + " " +
                      std::to_string(int(e.stageX)));
    });
    stage.on<TouchEvent>(events::TOUCH_END, [&](TouchEvent& e) {
        log.push_back(e.target() == b.get() ? "stage via button" : "stage");
    });
    stage.touchEnd(7, 12, 5);
    stage.touchEnd(2, 300, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"button 7 12", "stage via button", "stage"}));
}

TEST(CoreInput, ClickNeedsDownAndUpOnTheSameTargetAndOverOutFollowMoves) {
    Stage stage;
    auto a = button(stage, 0, 0);
    auto b = button(stage, 100, 0);
    std::vector<std::string> log;
    for (auto& [obj, name] : {std::pair{a, "a"}, std::pair{b, "b"}})
        for (const char* type : {events::MOUSE_OVER, events::MOUSE_OUT, events::CLICK})
            obj->on<PointerEvent>(type, [&log, n = std::string(name), type](PointerEvent& e) {
                log.push_back(n + " " + type + (e.ctrlKey ? " ctrl" : ""));
            });
    stage.pointerMove(5, 5);
    stage.pointerDown(5, 5);
    stage.pointerMove(105, 5);
    stage.pointerUp(105, 5);  // released elsewhere: no click
    stage.pointerDown(105, 5, true);
    stage.pointerUp(106, 6, true);
    stage.pointerMove(300, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"a mouseOver", "a mouseOut", "b mouseOver",
                                             "b click ctrl", "b mouseOut"}));
}

TEST(CoreInput, DraggedObjectFollowsPointerDisplacement) {
    Stage stage;
    auto b = button(stage, 50, 50);
    stage.pointerMove(60, 60);
    b->startDrag();
    stage.pointerMove(70, 55);
    EXPECT_DOUBLE_EQ(b->x(), 60);
    EXPECT_DOUBLE_EQ(b->y(), 45);
    EXPECT_DOUBLE_EQ(b->mouseX(), 10);  // the pointer in the button's own coordinates
    EXPECT_DOUBLE_EQ(b->mouseY(), 10);
    b->stopDrag();
    stage.pointerMove(0, 0);
    EXPECT_DOUBLE_EQ(b->x(), 60);
}

TEST(CoreInput, RotatedObjectsGrowTheirBoxForHitTests) {
    Stage stage;
    auto bar = make<Bitmap>(Picture::create(100, 10));
    bar->setX(200);
    bar->setY(100);
    stage.addChild(bar);
    auto probe = make<Bitmap>(Picture::create(4, 4));
    probe->setX(195);
    probe->setY(130);
    stage.addChild(probe);
    EXPECT_FALSE(bar->hitTestObject(*probe));
    EXPECT_FALSE(bar->hitTestPoint(197, 132));
    bar->setRotation(90);  // clockwise about its origin: now hangs down-left of (200, 100)
    EXPECT_NEAR(bar->width(), 10, 1e-9);
    EXPECT_NEAR(bar->height(), 100, 1e-9);
    EXPECT_TRUE(bar->hitTestObject(*probe));
    EXPECT_TRUE(bar->hitTestPoint(197, 132));
    EXPECT_TRUE(probe->hitTestObject(*bar));

    bar->setRotation(45);  // the tilted box is wider than the bar is thick
    Rect r = bar->getBounds(nullptr);
    EXPECT_NEAR(r.width, (100 + 10) / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.x, 200 - 10 / std::sqrt(2.0), 1e-9);
    // Inside the box but outside the bar itself: the box test still hits.
    EXPECT_TRUE(bar->hitTestPoint(260, 105));

    // Parent transforms count too.
    auto layer = make<Container>();
    layer->setScaleX(2);
    layer->setX(-200);
    stage.addChild(layer);
    auto small = make<Bitmap>(Picture::create(10, 10));
    small->setX(100);
    layer->addChild(small);
    Rect s = small->getBounds(nullptr);
    EXPECT_DOUBLE_EQ(s.x, 0);
    EXPECT_DOUBLE_EQ(s.width, 20);
    EXPECT_DOUBLE_EQ(layer->width(), 20);
}

TEST(CoreInput, RotationIsKeptInHalfOpenRange) {
    Container c;
    for (auto [in, out] :
         {std::pair{190.0, -170.0}, {-180.0, 180.0}, {540.0, 180.0}, {-30.0, -30.0}}) {
        c.setRotation(in);
        EXPECT_DOUBLE_EQ(c.rotation(), out) << in;
    }
}

TEST(CoreInput, ObjectReleasedByItsOwnOverListenerStillGetsThePressSafely) {
    // A button that takes itself down when the pointer enters it (a hint bubble): the press that
    // follows must not reach freed memory.
    Stage stage;
    auto b = button(stage, 0, 0);
    std::weak_ptr<Container> weak = b;
    int downs = 0;
    b->on(events::MOUSE_OVER, [&](Event&) {
        stage.removeChild(*b);
        b.reset();
    });
    b->on(events::MOUSE_DOWN, [&](Event&) { ++downs; });
    stage.pointerDown(5, 5);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(weak.expired());
    stage.pointerUp(5, 5);  // lands on the stage now
}

TEST(CoreInput, ObjectSquashedToZeroScaleCatchesNoInput) {
    Stage stage;
    auto b = button(stage, 0, 0);
    auto* bitmap = b->getChildAt(0).get();
    EXPECT_EQ(stage.targetAt(5, 5), b.get());
    b->setScaleX(0);  // a tween shrinking it away passes through 0
    EXPECT_EQ(stage.targetAt(5, 5), nullptr);
    EXPECT_EQ(stage.targetAt(300, 300), nullptr);
    EXPECT_FALSE(bitmap->hitsContent(0, 0));
}
