// What makes the window draw again: the display list's changes (and only real ones), and the
// frame pacer's schedule (one present per display frame, a late frame followed at once).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/EventLoop.hpp"
#include "runtime/FramePacer.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/Tween.hpp"

using namespace rt;

namespace {

struct Scene {
    std::shared_ptr<Stage> stage = make<Stage>();
    std::shared_ptr<Container> box = make<Container>();
    std::shared_ptr<Bitmap> bmp = make<Bitmap>(Picture::create(4, 4));
    std::shared_ptr<Shape> shape = make<Shape>();
    std::shared_ptr<TextField> text = make<TextField>();
    std::shared_ptr<Clip> clip =
        make<Clip>(std::vector<PicturePtr>{Picture::create(2, 2), Picture::create(2, 2)}, 30);
    std::shared_ptr<Bitmap> spare = make<Bitmap>();
    Scene() {
        stage->addChild(box);
        for (DisplayObjectPtr o : {DisplayObjectPtr(bmp), DisplayObjectPtr(shape),
                                   DisplayObjectPtr(text), DisplayObjectPtr(clip)})
            box->addChild(o);
        text->setHtmlText("hi");
        stage->drawn();
    }
};

struct ChangeCase {
    const char* what;
    bool changes;
    std::function<void(Scene&)> act;
};

}  // namespace

TEST(DisplayChanges, EveryDrawnPropertyMarksTheStageAndSameValuesDoNot) {
    const std::vector<ChangeCase> cases = {
        {"x", true, [](Scene& s) { s.bmp->setX(3); }},
        {"y", true, [](Scene& s) { s.box->setY(-1); }},
        {"rotation", true, [](Scene& s) { s.shape->setRotation(10); }},
        {"scaleX", true, [](Scene& s) { s.bmp->setScaleX(2); }},
        {"scaleY", true, [](Scene& s) { s.bmp->setScaleY(0.5); }},
        {"width", true, [](Scene& s) { s.bmp->setWidth(8); }},
        {"alpha", true, [](Scene& s) { s.text->setAlpha(0.5); }},
        {"visible", true, [](Scene& s) { s.clip->setVisible(false); }},
        {"picture", true, [](Scene& s) { s.bmp->setPicture(Picture::create(1, 1)); }},
        {"smoothing", true, [](Scene& s) { s.bmp->setSmoothing(true); }},
        {"pixels", true, [](Scene& s) { s.bmp->picture()->setPixel32(1, 1, 0xFF00FF00); }},
        {"a fill", true,
         [](Scene& s) {
             s.bmp->picture()->fillRect({0, 0, 2, 2}, 0xFF000000);
         }},
        {"drawing", true, [](Scene& s) { s.shape->graphics().drawRect(0, 0, 5, 5); }},
        {"text", true, [](Scene& s) { s.text->setHtmlText("ho"); }},
        {"text colour", true, [](Scene& s) { s.text->setDefaultColor(0xFF0000); }},
        {"text size", true, [](Scene& s) { s.text->setDefaultSize(20); }},
        {"field size", true, [](Scene& s) { s.text->setFieldSize(50, 20); }},
        {"border", true, [](Scene& s) { s.text->setBorder(true); }},
        {"clip frame", true, [](Scene& s) { s.clip->gotoAndStop(2); }},
        {"child added", true, [](Scene& s) { s.box->addChild(s.spare); }},
        {"child removed", true, [](Scene& s) { s.box->removeChild(*s.bmp); }},
        {"children reordered", true, [](Scene& s) { s.box->setChildIndex(*s.bmp, 3); }},
        {"same x", false, [](Scene& s) { s.bmp->setX(0); }},
        {"same rotation, other turn", false, [](Scene& s) { s.shape->setRotation(360); }},
        {"same alpha", false, [](Scene& s) { s.text->setAlpha(1); }},
        {"same visibility", false, [](Scene& s) { s.clip->setVisible(true); }},
        {"same picture", false, [](Scene& s) { s.bmp->setPicture(s.bmp->picture()); }},
        {"same text", false, [](Scene& s) { s.text->setHtmlText("hi"); }},
        {"same field size", false, [](Scene& s) { s.text->setFieldSize(100, 100); }},
        {"same clip frame", false, [](Scene& s) { s.clip->gotoAndStop(1); }},
        {"same child index", false, [](Scene& s) { s.box->setChildIndex(*s.bmp, 0); }},
        {"reading", false,
         [](Scene& s) {
             (void)s.bmp->picture()->getPixel32(0, 0);
             (void)s.box->getBounds(nullptr);
             (void)s.text->textWidth();
         }},
    };
    for (const auto& c : cases) {
        Scene s;
        ASSERT_FALSE(s.stage->changedSinceDrawn()) << c.what;
        c.act(s);
        EXPECT_EQ(s.stage->changedSinceDrawn(), c.changes) << c.what;
        s.stage->drawn();
        EXPECT_FALSE(s.stage->changedSinceDrawn()) << c.what;
    }
}

TEST(DisplayChanges, ANewStageHasChangedAndTweensAndClipsMarkItAsTheyRun) {
    EventLoop loop(EventLoop::ClockKind::Virtual);
    Tween::attach(&loop);
    auto stage = make<Stage>();
    EXPECT_TRUE(stage->changedSinceDrawn());
    auto bmp = make<Bitmap>(Picture::create(4, 4));
    stage->addChild(bmp);
    Tween::to(bmp, 0.5, {prop(bmp, &Bitmap::x, &Bitmap::setX, 100.0)});
    stage->drawn();
    int pulsesChanged = 0;
    for (int i = 0; i < 45; ++i) {  // 0.75 s of pulses: the tween's half second, then rest
        loop.advance(loop.framePeriod());
        if (stage->changedSinceDrawn()) ++pulsesChanged;
        stage->drawn();
    }
    EXPECT_DOUBLE_EQ(bmp->x(), 100);
    EXPECT_GE(pulsesChanged, 29);
    EXPECT_LE(pulsesChanged, 31);
    Tween::attach(nullptr);
}

namespace {

struct PacerCase {
    const char* what;
    std::vector<std::pair<double, double>> frames;  // each drawn from .first to .second
    double askAt;
    bool changed;
    bool due;
};

}  // namespace

TEST(FramePacer, PresentsOncePerDisplayFrameAndFollowsALateFrameAtOnce) {
    const double p = 1000.0 / 60.0;
    const std::vector<PacerCase> cases = {
        {"the first frame, changed or not", {}, 0, false, true},
        {"nothing changed", {{0, 2}}, 40, false, false},
        {"a change in the same display frame waits", {{1, 3}}, 10, true, false},
        {"a change in the next display frame goes", {{1, 3}}, p, true, true},
        {"a change just before the grid waits", {{1, 3}}, p - 0.01, true, false},
        {"a late frame is followed at once", {{10, 30}}, 30, true, true},
        {"after a long frame no whole period is slept", {{0, 40}}, 40, true, true},
        {"the frame after the late one keeps to the grid", {{10, 30}, {30, 32}}, 32, true, false},
        {"... and goes at the next grid point", {{10, 30}, {30, 32}}, 2 * p, true, true},
    };
    for (const auto& c : cases) {
        FramePacer pacer(p, 0);
        for (auto [s, e] : c.frames) pacer.presented(s, e);
        EXPECT_EQ(pacer.due(c.askAt, c.changed), c.due) << c.what;
    }
}

TEST(FramePacer, AnExposedWindowDrawsWithoutAChangeAndTheWaitEndsAtTheSlot) {
    const double p = 20;
    FramePacer pacer(p, 5);  // the grid: 5, 25, 45, ...
    pacer.presented(6, 8);
    EXPECT_FALSE(pacer.due(30, false));
    EXPECT_DOUBLE_EQ(pacer.waitMs(10, false, 100), 100) << "nothing wanted: sleep to the timer";
    EXPECT_DOUBLE_EQ(pacer.waitMs(10, true, 100), 15) << "a change: sleep to the next slot";
    EXPECT_DOUBLE_EQ(pacer.waitMs(10, true, 3), 3) << "a timer due sooner wakes first";
    pacer.invalidate();
    EXPECT_TRUE(pacer.due(30, false));
    pacer.presented(30, 50);
    EXPECT_EQ(pacer.lateFrames(), 1u);
    EXPECT_FALSE(pacer.invalidated());
    EXPECT_EQ(pacer.presents(), 2u);
}
