// The window's decision to present, on the real game and the virtual clock: a counting window
// draws (with the software renderer, as a screenshot does) whenever the frame pacer and the
// stage's change tracking say so, and nothing else. A screen at rest presents almost nothing,
// a moving one every change at the next display frame, and presenting never changes game time.

#include <algorithm>
#include <string>
#include <vector>

#include "RunFixture.hpp"
#include "runtime/FramePacer.hpp"
#include "runtime/Renderer.hpp"

namespace {

// Steps the game 1 ms at a time and presents as the window's loop does; each frame takes
// drawMs of the clock (the thread blocked while it draws).
struct CountingWindow {
    explicit CountingWindow(HeadlessRoot& g, double drawCostMs = 0) : game(g), drawMs(drawCostMs) {}
    HeadlessRoot& game;
    double drawMs;
    rt::FramePacer pacer{1000.0 / 60.0, 0};
    std::vector<double> presents;  // the time each frame was drawn at

    void run(double ms) {
        rt::EventLoop& loop = game.runtime().loop();
        const double end = loop.now() + ms;
        while (loop.now() < end) {
            game.advance(1);
            double start = loop.now();
            if (!pacer.due(start, game.stage().changedSinceDrawn())) continue;
            (void)rt::renderStage(game.stage());
            game.stage().drawn();
            if (drawMs > 0) loop.stall(drawMs);
            pacer.presented(start, loop.now());
            presents.push_back(start);
        }
    }
    int presentsSince(double t) const {
        return int(
            std::count_if(presents.begin(), presents.end(), [t](double p) { return p >= t; }));
    }
    double worstGapSince(double t) const {
        double worst = 0, last = -1;
        for (double p : presents) {
            if (p < t) continue;
            if (last >= 0) worst = std::max(worst, p - last);
            last = p;
        }
        return worst;
    }
};

}  // namespace

TEST_F(RunTest, TheLevelSelectAtRestPresentsAlmostNothing) {
    CountingWindow w(game);
    game.scene(1);
    w.run(500);
    ASSERT_TRUE(game.tapControl("play_btn"));
    ASSERT_EQ(game.sceneNumber(), 3);
    w.run(2000);  // its cards settle
    const double rest = game.now();
    w.run(10000);
    EXPECT_LE(w.presentsSince(rest), 2);
}

TEST(WindowPresents, TheTitlePresentsEveryChangeAndTheSameStateAsWithoutAWindow) {
    std::string windowed;
    std::vector<uint32_t> shot;
    {
        HeadlessRoot game;
        CountingWindow w(game);
        game.scene(1);
        w.run(1000);
        const double from = game.now();
        w.run(3000);
        // The bird flies on every 30 ms tick: each tick is on screen, no display frame holds two.
        EXPECT_GE(w.presentsSince(from), 99);
        EXPECT_LE(w.presentsSince(from), 181);
        EXPECT_LE(w.worstGapSince(from), 34.0);
        windowed = game.state().dump();
        auto pic = rt::renderStage(game.stage());
        shot.assign(pic->data(), pic->data() + pic->width() * pic->height());
    }
    HeadlessRoot plain;
    plain.scene(1);
    plain.advance(4000);
    EXPECT_EQ(plain.state().dump(), windowed);
    auto pic = rt::renderStage(plain.stage());
    EXPECT_TRUE(shot ==
                std::vector<uint32_t>(pic->data(), pic->data() + pic->width() * pic->height()));
}

TEST_F(RunTest, APauseFadePresentsOncePerPulseAndNoMore) {
    CountingWindow w(game);
    startPlaying();
    w.run(1200);
    tap("pause_btn");
    const double from = game.now();
    w.run(1000);  // the shadow fades and the board slides in on the 60-a-second pulse
    EXPECT_GE(w.presentsSince(from), 55);
    EXPECT_LE(w.presentsSince(from), 61);
    const double rest = game.now() + 200;
    w.run(2000);
    EXPECT_LE(w.presentsSince(rest), 2) << "paused, nothing moves";
}

TEST_F(RunTest, ASlowRendererStillShowsEveryTickOfARun) {
    CountingWindow w(game, 22);  // a frame costs 22 ms: more than a display frame
    startPlaying();
    w.run(500);
    const double from = game.now();
    w.run(3000);
    // One present per 30 ms tick at least, drawn as soon as the late frame before it ends.
    EXPECT_GE(w.presentsSince(from), 99);
    EXPECT_LE(w.worstGapSince(from), 45.0);
}
