/*
 * Checks pictures, clips, the runtime object, its tweens and the extension registry, mostly
 * against files in a temporary folder. The resource tests write a PNG strip and a small text file
 * beside it, build Resources on that folder and compare pixels with the strip. The runtime tests
 * use a virtual clock, so time moves when advance() is called. They put a Runtime in its own block
 * where they check what is left after it, since a second one cannot be made while the first lives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>

#include "runtime/Extensions.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Tween.hpp"
#include "services_tmpdir.hpp"

namespace fs = std::filesystem;

TEST(ServicesResources, MissingPictureGivesReportedStandIn) {
    ServicesTmpDir dir;
    rt::Resources res(dir.path);
    auto a = res.picture("IMA_none");
    auto b = res.picture("IMA_none");
    EXPECT_EQ(a->width(), 16);
    EXPECT_EQ(a->height(), 16);
    EXPECT_NE(a->getPixel32(0, 0), a->getPixel32(4, 0));  // checked, so it is seen
    // The name was asked for twice but is listed once.
    EXPECT_EQ(res.missing().size(), 1u);
    EXPECT_FALSE(res.hasPicture("IMA_none"));
    EXPECT_EQ(res.clip("IntroClip")->totalFrames(), 1);
    EXPECT_EQ(res.missing().count("IntroClip"), 1u);
    EXPECT_NE(a, b);
}

TEST(ServicesResources, PicturesAreFreshCopiesAndClipsCutTheStrip) {
    ServicesTmpDir dir;
    auto strip = rt::Picture::create(30, 10, true, 0xFF0000FF);
    // The strip holds three frames of 10 by 10. The middle one, x 10 to 19, alone gets the second
    // colour, so a cut at the wrong place shows.
    strip->fillRect({10, 0, 10, 10}, 0xFF00FF00);
    ASSERT_TRUE(rt::savePng(*strip, (dir.path / "Intro.png").string()));
    std::ofstream(dir.path / "Intro.clip") << "frames 3\nfps 12\n";
    rt::Resources res(dir.path);

    auto p = res.picture("Intro");
    ASSERT_EQ(p->width(), 30);
    // Clears and disposes the caller's copy. The next request must still give the pixels of the
    // file, so a copy may share no pixels with what Resources hands out later.
    p->fillRect(p->rect(), 0);
    p->dispose();
    EXPECT_EQ(res.picture("Intro")->getPixel32(15, 5), 0xFF00FF00u);

    auto clip = res.clip("Intro");
    ASSERT_EQ(clip->totalFrames(), 3);
    EXPECT_EQ(clip->frameRate(), 12);
    // Frames count from 1, so 2 is the middle one, and its pixel (5, 5) is the strip's pixel (15,
    // 5).
    clip->gotoAndStop(2);
    EXPECT_EQ(clip->currentPicture()->width(), 10);
    EXPECT_EQ(clip->currentPicture()->getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_TRUE(res.missing().empty());
}

TEST(ServicesRuntime, ContextServices) {
    ServicesTmpDir dir;
    rt::RuntimeConfig cfg;
    // The virtual clock, recorded sound and recorded URLs let the test read back what was asked
    // for without real time, an audio device or a browser.
    cfg.clock = rt::EventLoop::ClockKind::Virtual;
    cfg.recordingSound = true;
    cfg.recordUrls = true;
    cfg.assetsDir = dir.path / "assets";
    cfg.dataDir = dir.path / "data";
    cfg.documentsDir = dir.path / "docs";
    {
        rt::Runtime r(cfg);
        ASSERT_TRUE(rt::Runtime::exists());
        EXPECT_EQ(&rt::Runtime::get(), &r);
        // The refused second runtime must leave the live one alone: the next check finds the
        // tweens still tied to the first one's loop.
        EXPECT_THROW(rt::Runtime{cfg}, std::logic_error);
        EXPECT_EQ(rt::Tween::attachedLoop(), &r.loop());
        EXPECT_TRUE(r.sound().silent());
        EXPECT_NE(r.sound().log(), nullptr);
        EXPECT_EQ(r.files().documentsDirectory(), dir.path / "docs");
        r.openURL("https://example.invalid/game");
        EXPECT_EQ(r.openedURLs(), std::vector<std::string>{"https://example.invalid/game"});
        r.collect();
        EXPECT_FALSE(r.exited());
        // exit() sets a flag and asks the loop to quit. The object itself lives on until the block
        // closes.
        r.exit();
        EXPECT_TRUE(r.exited());
        EXPECT_TRUE(r.loop().quitRequested());
    }
    EXPECT_FALSE(rt::Runtime::exists());
    EXPECT_EQ(rt::Tween::attachedLoop(), nullptr);
}

TEST(ServicesRuntime, TweensOfAFinishedRuntimeNeverRunOnTheNext) {
    // A game's tween callbacks capture its objects; they die with its runtime, so the tween must
    // not complete later on another runtime's clock (each test makes a fresh one).
    ServicesTmpDir dir;
    rt::RuntimeConfig cfg;
    cfg.clock = rt::EventLoop::ClockKind::Virtual;
    cfg.recordingSound = true;
    cfg.assetsDir = dir.path / "assets";
    cfg.dataDir = dir.path / "data";
    cfg.documentsDir = dir.path / "docs";
    int target = 0;
    // Owned by the test and by the tween's callback. Once the test gives up its share, watch
    // expires at the moment the callback is destroyed.
    auto gone = std::make_shared<int>(0);
    std::weak_ptr<int> watch = gone;
    bool completed = false;
    {
        rt::Runtime r(cfg);
        rt::Tween::to(&target, 1.0).onComplete([&completed, gone] { completed = true; });
        gone.reset();
        // Runs the tween part of the way, so that it is still pending when the runtime goes.
        r.loop().advance(100);
    }
    EXPECT_TRUE(watch.expired());  // what the callback held went with the runtime
    EXPECT_EQ(rt::Tween::countOf(&target), 0);
    rt::Runtime next(cfg);
    next.loop().advance(2000);
    EXPECT_FALSE(completed);
}

TEST(ServicesRuntime, EmptyFoldersTakeTheUsersFolders) {
    ServicesTmpDir dir;
    ::setenv("XDG_DATA_HOME", (dir.path / "share").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (dir.path / "Docs").c_str(), 1);
    // No folder is set here, so the runtime has to take them from the environment variables above.
    rt::RuntimeConfig cfg;
    cfg.clock = rt::EventLoop::ClockKind::Virtual;
    cfg.recordingSound = true;
    {
        rt::Runtime r(cfg);
        // Normalising removes dot segments, which would make equal folders compare unequal. A
        // trailing slash still counts, so dataDir() has to end in one.
        EXPECT_EQ(fs::path(r.dataDir()).lexically_normal(),
                  (dir.path / "share/korim/Plumeroc/").lexically_normal());
        EXPECT_EQ(r.files().documentsDirectory(), dir.path / "Docs");
        EXPECT_FALSE(r.resources().assetsDir().empty());
    }
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DOCUMENTS_DIR");
}

TEST(ServicesExtensions, RegisteredFunctionsAreCalledAndAbsenceTolerated) {
    // An unknown id gives null and does not throw, so callers must test the pointer before call().
    EXPECT_EQ(rt::Extensions::createContext("com.zarn.UpdateAPK"), nullptr);
    std::vector<std::string> calls;
    rt::Extensions::registerExtension(
        "com.zarn.UpdateAPK", {{"updateAPK", [&](const std::string& a) { calls.push_back(a); }}});
    auto ctx = rt::Extensions::createContext("com.zarn.UpdateAPK");
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(ctx->call("updateAPK", "/docs/x.apk"));
    // The result tells whether a function of that name was registered, so a missing one is no
    // error.
    EXPECT_FALSE(ctx->call("nothing", ""));
    EXPECT_EQ(calls, std::vector<std::string>{"/docs/x.apk"});
    // The registry belongs to the whole process, and the registered function refers to the local
    // list calls, so it has to go before this test returns.
    rt::Extensions::unregisterExtension("com.zarn.UpdateAPK");
    EXPECT_EQ(rt::Extensions::createContext("com.zarn.UpdateAPK"), nullptr);
}

TEST(ServicesResources, AClipDecodedAheadLaysOutAtOnceAndShowsItsFramesWhenThere) {
    ServicesTmpDir dir;
    auto strip = rt::Picture::create(30, 10, true, 0xFF0000FF);
    strip->fillRect({10, 0, 10, 10}, 0xFF00FF00);
    ASSERT_TRUE(rt::savePng(*strip, (dir.path / "Intro.png").string()));
    std::ofstream(dir.path / "Intro.clip") << "frames 3\nfps 12\n";
    rt::Resources res(dir.path);
    res.setDecodeClipsAhead(true);

    auto clip = res.clip("Intro");
    // Frame count and bounds are asked for before any picture, so layout must not depend on a
    // frame having been shown. The width is 30 / 3 = 10.
    ASSERT_EQ(clip->totalFrames(), 3);
    EXPECT_EQ(clip->localBounds().width, 10);
    EXPECT_EQ(clip->localBounds().height, 10);
    clip->gotoAndStop(2);
    ASSERT_TRUE(clip->currentPicture());  // waits for the decoder
    EXPECT_EQ(clip->currentPicture()->getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_EQ(clip->shownPicture(), clip->currentPicture());
    EXPECT_TRUE(res.missing().empty());
}

// Frames shown from a packed strip are exactly the strip's rectangles, whatever the art: every
// pixel and alpha, runs that reach across rows and frames, a run longer than a count holds, and
// a strip too narrow for its last frame (clear where the strip ends).
TEST(ServicesResources, APackedClipShowsEachFrameAsTheStripsRectangle) {
    const int fw = 300, fh = 300, frames = 3;
    // The strip is 3 * 300 - 40 = 860 wide. Frame 3 starts at x 600 and so has art for 260
    // columns; its last 40 must come out clear.
    auto strip = rt::Picture::create(fw * frames - 40, fh, true, 0);
    for (int y = 0; y < 60; y += 7)  // below, each frame is one clear run of 72,000 pixels
        for (int x = 0; x < strip->width(); x += 3)
            strip->setPixel32(x, y, 0x01000000u * uint32_t(x % 256) + uint32_t(x * 31 + y));
    // Covers x 295 to 304, five columns in frame 1 and five in frame 2, so the run has to be cut
    // at 300.
    strip->fillRect({fw - 5, 10, 10, 3}, 0xFF336699);  // across the frames' border in the strip
    // ... and where one frame's runs end and the next one's begin
    strip->setPixel32(fw - 1, fh - 1, 0xFF336699);
    // This first pixel of frame 2 has the colour of the last pixel of frame 1. Read frame after
    // frame they look like one run, yet each frame must show its own pixel.
    strip->setPixel32(fw, 0, 0xFF336699);
    auto clip = std::make_shared<rt::Clip>(frames, fw, fh, 10, [&] {
        // The future is already fulfilled when the clip gets it, so nothing here waits for a
        // decoder.
        std::promise<std::shared_ptr<const rt::Clip::Packed>> p;
        p.set_value(rt::Clip::pack(strip.get(), frames, fw, fh));
        return p.get_future().share();
    }());
    // Goes backwards as well as forwards and comes back to 2, so no frame may depend on the one
    // shown before it.
    for (int f : {2, 1, 3, 2}) {
        clip->gotoAndStop(f);
        auto& pic = clip->currentPicture();
        ASSERT_EQ(pic->width(), fw);
        // Mismatches are counted, so a broken frame gives one failure and not up to 90000. In
        // frame 3, x from 260 on lies beyond the strip, where both sides have to agree.
        int bad = 0;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                bad += pic->getPixel32(x, y) != strip->getPixel32((f - 1) * fw + x, y);
        EXPECT_EQ(bad, 0) << "frame " << f;
    }
    // Stands for a strip that could not be had: pack() takes null, and the frames are clear
    // pictures, not null ones.
    auto none = std::make_shared<rt::Clip>(2, 4, 4, 10, [] {
        std::promise<std::shared_ptr<const rt::Clip::Packed>> p;
        p.set_value(rt::Clip::pack(nullptr, 2, 4, 4));
        return p.get_future().share();
    }());
    EXPECT_EQ(none->currentPicture()->getPixel32(1, 1), 0u);
}
