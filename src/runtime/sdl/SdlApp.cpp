#include "runtime/sdl/SdlApp.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "runtime/FramePacer.hpp"
#include "runtime/sdl/GpuRenderer.hpp"
#ifdef __ANDROID__
#include "runtime/sdl/AndroidExtensions.hpp"
#endif
#include "runtime/sdl/SdlInput.hpp"

namespace rt::sdl {

namespace {

RenderStats g_lastStats;
const GpuRenderer* g_current = nullptr;
SDL_Window* g_window = nullptr;  // the window that runs now

// Owns the SDL objects in the order they must go: textures, renderer, window, SDL itself.
struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<GpuRenderer> gpu;
    bool inited = false;
    ~Video() {
        if (gpu) g_lastStats = gpu->stats();
        g_current = nullptr;
        g_window = nullptr;
        gpu.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (inited) SDL_Quit();
    }
};

void setHints() {
    // Back must reach the game (it decides whether Back leaves); landscape only.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // The mouse must not come back as fingers: the mouse is already touch point 0.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef SDL_HINT_MOUSE_AUTO_CAPTURE
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE,
                "1");  // a release outside the window still ends a press
#endif
}

// What OpenGL calls the rasteriser behind the current context ("" when there is none).
std::string glRendererName() {
    using GetString = const unsigned char*(SDLCALL*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get || !SDL_GL_GetCurrentContext()) return {};
    const unsigned char* name = get(0x1F01);  // GL_RENDERER
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

SDL_Renderer* makeSoftwareRenderer(SDL_Window* w) {
    // The window's own framebuffer, not a texture of yet another GPU renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* makeRenderer(SDL_Window* w, bool vsync) {
    Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!r) {
        std::fprintf(stderr, "No GPU renderer (%s); drawing with the software renderer\n",
                     SDL_GetError());
        return makeSoftwareRenderer(w);
    }
    // OpenGL that is itself drawn by the processor (no GPU: a virtual machine, a remote desktop,
    // Xvfb) compiles a shader program for every new way of drawing and keeps its compiler in
    // memory; SDL's own software renderer draws the same pictures with half the processor time
    // and without that compiler. A renderer named in SDL_RENDER_DRIVER is kept as asked.
    SDL_RendererInfo info{};
    bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!chosen && SDL_GetRendererInfo(r, &info) == 0 && info.name &&
        std::strncmp(info.name, "opengl", 6) == 0 && isSoftwareRasterizer(glRendererName())) {
        SDL_DestroyRenderer(r);
        if (SDL_Renderer* sw = makeSoftwareRenderer(w)) return sw;
        std::fprintf(stderr, "No software renderer (%s); drawing with OpenGL\n", SDL_GetError());
        return SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | sync);
    }
    return r;
}

bool envFlag(const char* name) {
    const char* s = std::getenv(name);
    return s && *s && *s != '0';
}

// For bench/startup_window.py: the moment of the first present on the monotonic clock, in the
// same form the bare window program prints it.
void reportFirstPresent() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(stderr, "first present: %.3f\n", double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6);
}

bool drawable(SDL_Window* w, bool background) {
    return !background && !(SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

// Events after which the window must be drawn again whatever the stage did: its contents were
// lost or laid out anew (exposed, resized, restored, shown, focused again), or the renderer lost
// its textures or target.
bool needsRedraw(const SDL_Event& e) {
    switch (e.type) {
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
        case SDL_APP_DIDENTERFOREGROUND:
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

// While a joystick or sensor is open, SDL's event wait polls every millisecond instead of
// sleeping; the loop then sleeps on its own deadline (at most a display frame, so input still
// arrives within one frame).
bool sdlWaitPolls() {
    return (SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0) ||
           (SDL_WasInit(SDL_INIT_SENSOR) && SDL_NumSensors() > 0);
}

// Sleeps for up to ms, or until the next event when SDL can wait for one.
void sleepUntilEventOr(double ms, double periodMs) {
    if (!(ms > 0)) return;
    if (sdlWaitPolls()) {
        SDL_Delay(static_cast<Uint32>(std::ceil(std::min(ms, periodMs))));
        return;
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(ms)));
}

// The display's frame period: its refresh rate when SDL knows it, else the loop's pulse.
double displayPeriod(SDL_Window* w, double fallbackMs) {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(w);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1000.0 / mode.refresh_rate;
    return fallbackMs;
}

// Draws and presents one frame if the pacer says one is due; true when it did.
bool presentIfDue(Video& v, Stage& stage, EventLoop& loop, FramePacer& pacer) {
    double start = loop.now();
    if (!pacer.due(start, stage.changedSinceDrawn())) return false;
    v.gpu->drawStage(stage);
    stage.drawn();
    SDL_RenderPresent(v.renderer);
    pacer.presented(start, loop.now());
    return true;
}

int runLoop(Runtime& runtime, Video& v, const WindowOptions& opt) {
    EventLoop& loop = runtime.loop();
    Stage& stage = *runtime.stage();
    SdlInput input(stage);
    input.setStretch(opt.stretch);

    double pulse = loop.framePeriod() > 0 ? loop.framePeriod() : 1000.0 / 60.0;
    // In phase with the loop's frame pulse (which runs on a grid from time 0): a tween that
    // moves at a pulse opens a display frame of its own.
    FramePacer pacer(displayPeriod(v.window, pulse), 0);
    bool background = false;
    double firstPresent = -1;
    bool reportFirst = envFlag("PLUMEROC_FIRST_PRESENT");

    auto lastTurn = std::chrono::steady_clock::now();
    auto stop = [&] { return runtime.exited() || loop.quitRequested(); };
    while (!stop()) {
        // Every input event of this turn, in order, each delivered before the next is read.
        SDL_Event e;
        bool quit = false;
        while (!quit && !stop() && SDL_PollEvent(&e)) {
            if (e.type == SDL_RENDER_DEVICE_RESET) v.gpu->dropAll();
            if (e.type == SDL_APP_WILLENTERBACKGROUND) background = true;
            if (e.type == SDL_APP_DIDENTERFOREGROUND) background = false;
            if (needsRedraw(e)) pacer.invalidate();
            int ww = 0, wh = 0;
            SDL_GetWindowSize(v.window, &ww, &wh);
            if (input.handle(e, ww, wh) == SdlInput::Result::Quit) quit = true;
        }
        if (quit || stop()) break;

        double untilDue = 0;
        if (opt.driveClock) {
            auto t = std::chrono::steady_clock::now();
            auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - lastTurn).count();
            lastTurn = t;
            opt.driveClock(std::clamp<int64_t>(us, 0, 250000));
            untilDue = 1.0;
        } else {
            untilDue = loop.runDue();
        }
        if (stop()) break;

        // maxFrames counts display frames from the first present, drawn or not: a still stage
        // draws only its first.
        auto enoughFrames = [&] {
            return opt.maxFrames > 0 && firstPresent >= 0 &&
                   (loop.now() - firstPresent) / pacer.period() >= opt.maxFrames - 1;
        };
        bool canDraw = drawable(v.window, background);
        if (canDraw && presentIfDue(v, stage, loop, pacer)) {
            if (firstPresent < 0) {
                firstPresent = loop.now();
                if (reportFirst) reportFirstPresent();
            }
            if (enoughFrames()) break;
            continue;  // what fell due while drawing runs at once, then the loop sleeps
        }
        if (enoughFrames()) break;
        // Sleep until the next timer, tick, pulse, wanted frame or input.
        double now = loop.now();
        double wait = canDraw ? pacer.waitMs(now, stage.changedSinceDrawn(), untilDue) : untilDue;
        sleepUntilEventOr(std::clamp(wait, 0.0, 250.0), pacer.period());
    }
    return 0;
}

}  // namespace

bool isSoftwareRasterizer(std::string_view glRenderer) {
    std::string name(glRenderer);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft :
         {"llvmpipe", "softpipe", "software", "swrast", "swiftshader", "gdi generic"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

RenderStats renderStats() { return g_current ? g_current->stats() : g_lastStats; }

void setWindowTitle(const std::string& title) {
    if (g_window) SDL_SetWindowTitle(g_window, title.c_str());
}

std::string windowTitle() { return g_window ? SDL_GetWindowTitle(g_window) : std::string(); }

int runWindow(RuntimeConfig cfg, const WindowOptions& options, const std::function<void()>& build,
              const std::function<void()>& teardown) {
    WindowOptions opt = options;
    if (const char* n = std::getenv("PLUMEROC_EXIT_AFTER_FRAMES"); n && opt.maxFrames == 0)
        opt.maxFrames = std::max(0, std::atoi(n));
    setHints();
    Video v;
    // Audio is the sound backend's own subsystem; it opens it (or falls back to silence).
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    v.inited = true;
    // Game controllers come and go as SDL reports them (SDL's own controller database); a
    // machine without joystick support plays on without them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "No game controllers: %s\n", SDL_GetError());
    v.window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, opt.width), std::max(1, opt.height),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!v.window) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        return 1;
    }
    v.renderer = makeRenderer(v.window, opt.vsync);
    if (!v.renderer) {
        std::fprintf(stderr, "Cannot make a renderer: %s\n", SDL_GetError());
        return 1;
    }
    v.gpu = std::make_unique<GpuRenderer>(v.renderer);
    v.gpu->setStretch(opt.stretch);
    g_current = v.gpu.get();
    g_window = v.window;

    int code = 0;
    try {
        // A window lives in real time, or on a virtual clock it moves by real time.
        cfg.clock = opt.driveClock ? EventLoop::ClockKind::Virtual : EventLoop::ClockKind::Real;
        Runtime runtime(std::move(cfg));
        // Desktop fullscreen keeps the stage's proportions: the renderer fits it to any size.
        runtime.setFullscreenHandler([w = v.window](bool on) {
            if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
                return true;
            std::fprintf(stderr, "Cannot change fullscreen: %s\n", SDL_GetError());
            return false;
        });
#ifdef __ANDROID__
        registerAndroidExtensions();  // before the game, which looks them up by id
#endif
        if (build) build();
        code = runLoop(runtime, v, opt);
        if (teardown) teardown();
        // The game's textures go before the runtime that owns its pictures.
        g_lastStats = v.gpu->stats();
        v.gpu->dropAll();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "Plumeroc stopped: %s\n", ex.what());
        g_lastStats = v.gpu->stats();
        code = 1;
    }
    if (const char* s = std::getenv("PLUMEROC_RENDER_STATS"); s && *s && *s != '0')
        std::fprintf(
            stderr,
            "render stats: frames %llu, uploads %llu, rasters %llu, evictions %llu, textures %zu\n",
            (unsigned long long)g_lastStats.frames, (unsigned long long)g_lastStats.uploads,
            (unsigned long long)g_lastStats.rasters, (unsigned long long)g_lastStats.evictions,
            g_lastStats.liveTextures);
    return code;
}

}  // namespace rt::sdl
