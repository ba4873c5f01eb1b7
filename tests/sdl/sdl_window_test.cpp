// The window path end to end under SDL's dummy video driver and software renderer: the loop
// draws, delivers pushed input in stage coordinates, and stops when the game exits or the
// window closes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/Bitmap.hpp"
#include "runtime/Event.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/sdl/SdlApp.hpp"

using namespace rt;

namespace {

RuntimeConfig quietConfig() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    RuntimeConfig cfg;
    cfg.recordingSound = true;
    cfg.dataDir = testing::TempDir();
    cfg.documentsDir = testing::TempDir();
    return cfg;
}

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace

TEST(SdlWindow, DrawsFramesAndMapsWindowInputToTheStage) {
    sdl::WindowOptions opt;  // 960 x 640: the stage at twice its size
    opt.maxFrames = 6;
    std::vector<std::string> log;
    std::vector<Connection> conns;
    int pulses = 0;
    int code = sdl::runWindow(quietConfig(), opt, [&] {
        auto& stage = *Runtime::get().stage();
        auto pic = Picture::create(16, 16, false, 0xFF336699);
        stage.addChild(make<Bitmap>(pic));
        stage.addChild(make<Bitmap>(pic));
        auto record = [&](Event& e) {
            auto& t = static_cast<TouchEvent&>(e);
            log.push_back(e.type() + " " + std::to_string(t.touchPointID) + " " +
                          std::to_string(int(t.stageX)) + "," + std::to_string(int(t.stageY)));
        };
        conns.push_back(stage.on(events::TOUCH_BEGIN, record));
        conns.push_back(stage.on(events::TOUCH_END, record));
        Runtime::get().loop().onFrame([&](double) { ++pulses; });
        // Two events in one frame: both arrive, in order.
        push(mouse(SDL_MOUSEBUTTONDOWN, 480, 160));
        push(mouse(SDL_MOUSEBUTTONUP, 960, 640));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"touchBegin 0 240,80", "touchEnd 0 480,320"}));
    auto stats = sdl::renderStats();
    EXPECT_EQ(stats.frames, 1u);   // nothing moved after the first frame: nothing drawn again
    EXPECT_EQ(stats.uploads, 1u);  // one picture shown twice
    EXPECT_GT(pulses, 0);
}

// Over twenty display frames: a bitmap moves at the first four pulses, then the window is
// exposed once; each of those is drawn, nothing else is.
TEST(SdlWindow, DrawsOnlyFramesThatChangedOrThatTheWindowNeeds) {
    sdl::WindowOptions opt;
    opt.maxFrames = 20;
    int moves = 0;
    int code = sdl::runWindow(quietConfig(), opt, [&] {
        auto& stage = *Runtime::get().stage();
        auto bmp = make<Bitmap>(Picture::create(16, 16, false, 0xFF336699));
        stage.addChild(bmp);
        Runtime::get().loop().onFrame([&moves, bmp](double) {
            if (moves < 4) bmp->setX(++moves * 10.0);
        });
        Runtime::get().loop().callLater(150, [] {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_EXPOSED;
            push(e);
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(moves, 4);
    EXPECT_EQ(sdl::renderStats().frames, 6u);  // the first, four moves, the expose
}

TEST(SdlWindow, StopsWhenTheGameExitsOrTheWindowCloses) {
    int code = sdl::runWindow(quietConfig(), {}, [] {
        Runtime::get().loop().callLater(50, [] { Runtime::get().exit(); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Runtime::exists());

    code = sdl::runWindow(quietConfig(), {}, [] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        push(e);
    });
    EXPECT_EQ(code, 0);
}

// OpenGL drawn by the processor gives way to SDL's software renderer; a GPU's keeps OpenGL.
TEST(SdlWindow, KnowsOpenGlThatRunsOnTheProcessor) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Mesa X11 Software Rasterizer", true}, Case{"swrast", true},
                          Case{"GDI Generic", true}, Case{"Google SwiftShader", true},
                          Case{"Apple Software Renderer", true},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                          Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                          Case{"Adreno (TM) 640", false}, Case{"", false}})
        EXPECT_EQ(sdl::isSoftwareRasterizer(c.glRenderer), c.software) << c.glRenderer;
}

// A window whose clock the caller drives (a replay): the runtime's clock is virtual and moves only
// by what the callback gives it, and input held off on the stage reaches nothing but what is fed.
TEST(SdlWindow, ADrivenClockMovesOnlyByTheCallbackAndHeldInputStaysOut) {
    sdl::WindowOptions opt;
    opt.maxFrames = 6;
    int64_t given = 0;
    double clockAtEnd = -1;
    bool virtualClock = false;
    opt.driveClock = [&](int64_t micros) {
        EXPECT_GE(micros, 0);
        EXPECT_LE(micros, 250000);
        given += micros;
        auto& loop = Runtime::get().loop();
        loop.advance(double(micros) / 1000.0);
        clockAtEnd = loop.now();
    };
    std::vector<std::string> log;
    std::vector<Connection> conns;
    int code = sdl::runWindow(quietConfig(), opt, [&] {
        virtualClock = Runtime::get().loop().clockKind() == EventLoop::ClockKind::Virtual;
        auto& stage = *Runtime::get().stage();
        stage.setInputBlocked(true);
        conns.push_back(stage.on(events::TOUCH_BEGIN, [&](Event& e) {
            log.push_back(std::to_string(int(static_cast<TouchEvent&>(e).stageX)));
        }));
        push(mouse(SDL_MOUSEBUTTONDOWN, 480, 160));
        stage.feed({StageInput::TouchBegin, 0, 77, 10});
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(virtualClock);
    EXPECT_DOUBLE_EQ(clockAtEnd, double(given) / 1000.0);
    EXPECT_EQ(log, (std::vector<std::string>{"77"})) << "only the fed input";
}
