#include "runtime/web/WebApp.hpp"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "runtime/sdl/GpuRenderer.hpp"
#include "runtime/sdl/SdlInput.hpp"
#include "runtime/web/WebStorage.hpp"

namespace rt::web {

namespace {

// Sound starts at the player's first gesture, in every browser alike (some would let the page
// start it at once): the audio context is held until the first click, tap or key. A finger
// counts as a gesture only when it lifts, so the lift is listened for too; listening stops once
// the sound runs. The same first gesture keeps a history entry for the phone's Back (an entry
// pushed before any gesture is one the browser's Back would skip).
// clang-format off
EM_JS(void, js_watchGestures, (void), {
    var kinds = ["pointerdown", "mousedown", "touchstart", "pointerup", "touchend", "keydown"];
    var first = function() {
        Module.plumerocGestured = true;
        if (!Module.plumerocBackArmed) {
            Module.plumerocBackArmed = true;
            history.pushState({plumeroc: true}, "");
        }
        var ctx = Module.SDL2 && Module.SDL2.audioContext;
        var stop = function() {
            kinds.forEach(function(k) { removeEventListener(k, first, true); });
        };
        if (!ctx) return;
        if (ctx.state === "running") return stop();
        ctx.resume().then(function() { if (ctx.state === "running") stop(); }, function() {});
    };
    kinds.forEach(function(k) { addEventListener(k, first, true); });
});
EM_JS(void, js_holdSound, (void), {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && !Module.plumerocGestured) ctx.suspend();
});
// The phone's Back (the browser's): each one taken from the kept history entry is the game's
// Back, counted here for the next frame; leaving full screen is counted the same way.
EM_JS(void, js_watchBackAndFullscreen, (void), {
    Module.plumerocBacks = 0;
    Module.plumerocLeftFullscreen = 0;
    addEventListener("popstate", function() {
        if (!Module.plumerocBackArmed) return;
        Module.plumerocBacks++;
    });
    document.addEventListener("fullscreenchange", function() {
        if (!document.fullscreenElement) Module.plumerocLeftFullscreen++;
    });
});
EM_JS(int, js_takeBack, (void), {
    if (!Module.plumerocBacks) return 0;
    Module.plumerocBacks--;
    return 1;
});
EM_JS(int, js_takeLeftFullscreen, (void), {
    var n = Module.plumerocLeftFullscreen;
    Module.plumerocLeftFullscreen = 0;
    return n;
});
// After a Back the game heard: the entry is kept again while the game runs; when that Back
// ended the game, the page goes back as a closing app would.
EM_JS(void, js_afterBack, (int ended), {
    if (ended) history.back();
    else history.pushState({plumeroc: true}, "");
});
// Told once, when the first frame is on the page.
EM_JS(void, js_firstFrame, (void), {
    if (Module.plumerocFirstFrameTold) return;
    Module.plumerocFirstFrameTold = true;
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// The page's WebGL context: 1 made (Module.preinitializedWebGLContext), -1 the browser has
// none (the page says so), 0 still on its way.
EM_JS(int, js_webglState, (void), {
    if (Module.plumerocNoWebGL) return -1;
    return Module.preinitializedWebGLContext ? 1 : 0;
});
// Until then frames are drawn by the processor: each is shown on a plain canvas laid over the
// game's (input still goes to the game's, through it), removed once WebGL draws. A bitmap
// handed to the canvas, as a 2D context would wait for the graphics process, which is what is
// still starting; a frame whose bitmap comes after a newer one's is dropped. The page hears of
// the first frame when its bitmap is on the canvas.
EM_JS(int, js_canShowSoftwareFrames, (void), {
    return typeof createImageBitmap === "function" && typeof ImageData === "function" &&
           typeof ImageBitmapRenderingContext === "function" ? 1 : 0;
});
EM_JS(void, js_showSoftwareFrame, (const void* pixels, int w, int h), {
    var s = Module.plumerocSoftware;
    if (!s) {
        var c = document.createElement("canvas");
        c.style.cssText = "position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none";
        Module.canvas.insertAdjacentElement("afterend", c);
        s = Module.plumerocSoftware = {canvas: c, shown: 0, made: 0};
    }
    var n = ++s.made;
    var px = new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4);
    createImageBitmap(new ImageData(new Uint8ClampedArray(px), w, h)).then(function(b) {
        if (Module.plumerocSoftware !== s || n < s.shown) return b.close();
        s.shown = n;
        if (s.canvas.width !== w || s.canvas.height !== h) {
            s.canvas.width = w;
            s.canvas.height = h;
        }
        var g = s.canvas.getContext("bitmaprenderer", {alpha: false});
        if (!g) return b.close();
        g.transferFromImageBitmap(b);
        if (!Module.plumerocFirstFrameTold) {
            Module.plumerocFirstFrameTold = true;
            if (Module.onFirstFrame) Module.onFirstFrame();
        }
    }).catch(function() {});
});
EM_JS(void, js_endSoftwareFrames, (void), {
    var s = Module.plumerocSoftware;
    if (s) s.canvas.remove();
    Module.plumerocSoftware = null;
});
// clang-format on

// Everything the page keeps between frames; it lives until the game exits.
struct Page {
    RuntimeConfig cfg;
    PageOptions opt;
    std::function<void()> build, teardown;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Drawing by the processor into this, until the page's WebGL context is made.
    SDL_Surface* software = nullptr;
    std::unique_ptr<sdl::GpuRenderer> gpu;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<sdl::SdlInput> input;
    bool started = false;
    bool shown = false;          // the first frame is drawn
    bool drewSoftware = false;   // the processor's frames are on the page
    bool redraw = true;          // the canvas needs a frame whatever the stage did
    int drawnW = 0, drawnH = 0;  // the canvas size of the last frame
};
Page* page = nullptr;

// What the frames cost since the last reset.
double costSum = 0, costWorst = 0, costSince = 0;
int costFrames = 0;

void noteCost(double ms) {
    costSum += ms;
    costWorst = std::max(costWorst, ms);
    ++costFrames;
}

// The canvas fills the page's game area (the page's style sizes it); the window follows the
// canvas's size in CSS pixels, its backing store has the screen's own pixels (a high-density
// window), and the runtime's stage fit keeps the stage's 3:2 in it for drawing and input alike.
void fitCanvas(Page& p) {
    double cw = 0, ch = 0;
    if (emscripten_get_element_css_size(p.opt.canvas.c_str(), &cw, &ch) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return;
    int w = std::max(1, int(std::lround(cw))), h = std::max(1, int(std::lround(ch)));
    int ww = 0, wh = 0;
    SDL_GetWindowSize(p.window, &ww, &wh);
    if (w != ww || h != wh) SDL_SetWindowSize(p.window, w, h);
}

// The renderer and what hangs on it (the textures: the GPU renderer holds them).
void dropRenderer(Page& p) {
    p.gpu.reset();
    if (p.renderer) SDL_DestroyRenderer(p.renderer);
    p.renderer = nullptr;
    if (p.software) SDL_FreeSurface(p.software);
    p.software = nullptr;
}

// Frames drawn by the processor at the canvas's pixels, shown on a canvas of their own: the game
// starts while the browser makes its WebGL context, which can take the better part of a second
// on a first visit (its graphics process starts).
bool useSoftware(Page& p) {
    int w = 1, h = 1;
    emscripten_get_canvas_element_size(p.opt.canvas.c_str(), &w, &h);
    dropRenderer(p);
    // Bytes in the order R, G, B, A: what the page's ImageData holds.
    p.software = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                                SDL_PIXELFORMAT_RGBA32);
    if (p.software) p.renderer = SDL_CreateSoftwareRenderer(p.software);
    if (!p.renderer) {
        std::fprintf(stderr, "Cannot draw on the page: %s\n", SDL_GetError());
        dropRenderer(p);
        return false;
    }
    p.gpu = std::make_unique<sdl::GpuRenderer>(p.renderer, p.software->format->format);
    p.redraw = true;
    return true;
}

// The canvas's own WebGL context, which the page made (or the browser will not have one).
bool useWebGL(Page& p) {
    dropRenderer(p);
    p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
    if (!p.renderer) {
        std::fprintf(stderr, "Cannot draw on the page: %s\n", SDL_GetError());
        EM_ASM({
            if (Module.onNoWebGL) Module.onNoWebGL();
        });
        return false;
    }
    p.gpu = std::make_unique<sdl::GpuRenderer>(p.renderer);
    p.redraw = true;
    return true;
}

void finish(Page& p) {
    emscripten_cancel_main_loop();
    try {
        if (p.teardown) p.teardown();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "Plumeroc stopped: %s\n", ex.what());
    }
    p.input.reset();
    if (p.gpu) p.gpu->dropAll();
    p.runtime.reset();
    js_endSoftwareFrames();
    EM_ASM({
        if (Module.onGameExit) Module.onGameExit();
    });
}

bool start(Page& p) {
    try {
        p.cfg.clock = EventLoop::ClockKind::Real;
        p.runtime = std::make_unique<Runtime>(p.cfg);
        p.runtime->resources().setDecodeClipsAhead(false);  // a page has one thread
        p.input = std::make_unique<sdl::SdlInput>(*p.runtime->stage());
        js_holdSound();  // the sound backend has opened the audio context by now
        if (p.build) p.build();
        return true;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "Plumeroc stopped: %s\n", ex.what());
        return false;
    }
}

void deliverBack(Page& p, int ww, int wh) {
    for (SDL_EventType type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_AC_BACK;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        p.input->handle(e, ww, wh);
    }
}

void setFocus(bool focused);

void frame() {
    Page& p = *page;
    double began = emscripten_get_now();
    if (!p.renderer || p.software) {
        int gl = js_webglState();
        if (gl < 0) return finish(p);  // the page says why
        if (gl > 0 && !useWebGL(p)) return finish(p);
        if (!p.renderer) return;  // nothing can show before WebGL in this browser: it waits
    }
    if (!p.started) {
        // The saved copy comes from IndexedDB first; the canvas stays black meanwhile.
        if (!storageReady()) return;
        p.started = true;
        if (!start(p)) return finish(p);
    }
    Runtime& rtm = *p.runtime;
    auto stop = [&] { return rtm.exited() || rtm.loop().quitRequested(); };
    fitCanvas(p);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(p.window, &ww, &wh);
    SDL_Event e;
    while (!stop() && SDL_PollEvent(&e)) {
        // Focus comes from the page's own events (below); SDL's also fire for the canvas.
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                          e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
            continue;
        if (e.type == SDL_QUIT) continue;  // a page is closed by the browser, not by the game
        if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET ||
            (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                           e.window.event == SDL_WINDOWEVENT_RESIZED)))
            p.redraw = true;
        if (e.type == SDL_RENDER_DEVICE_RESET) p.gpu->dropAll();
        p.input->handle(e, ww, wh);
    }
    // Leaving full screen (a phone's first Back does) pauses a run as a lost focus does.
    if (js_takeLeftFullscreen() && !stop()) {
        setFocus(false);
        setFocus(true);
    }
    bool back = !stop() && js_takeBack();
    if (back) deliverBack(p, ww, wh);
    if (!stop()) rtm.loop().runDue();
    if (back) js_afterBack(stop() ? 1 : 0);
    if (stop()) return finish(p);
    // Nothing changed: no GL call at all, and the browser keeps showing the last frame.
    SDL_GetWindowSize(p.window, &ww, &wh);
    if (ww != p.drawnW || wh != p.drawnH) p.redraw = true;
    if (p.software) {
        int cw = 0, ch = 0;
        emscripten_get_canvas_element_size(p.opt.canvas.c_str(), &cw, &ch);
        if ((cw != p.software->w || ch != p.software->h) && !useSoftware(p)) return finish(p);
    }
    Stage& stage = *rtm.stage();
    if (!p.redraw && !stage.changedSinceDrawn()) return;
    p.redraw = false;
    p.drawnW = ww;
    p.drawnH = wh;
    p.gpu->drawStage(stage);
    stage.drawn();
    SDL_RenderPresent(p.renderer);
    if (p.software) {
        js_showSoftwareFrame(p.software->pixels, p.software->w, p.software->h);
        p.drewSoftware = true;
    } else {
        if (p.drewSoftware) js_endSoftwareFrames();  // WebGL's frame shows from this same turn
        p.drewSoftware = false;
        js_firstFrame();
    }
    if (!p.shown) {
        p.shown = true;
        // The browser's frames pace the loop from here; until now it ran at once.
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
    noteCost(emscripten_get_now() - began);
}

// A hidden tab, or a window that lost the focus, is a lost focus, as an app sent to the
// background is on a phone. Delivered at once: a hidden tab gets no more frames to deliver it in.
void setFocus(bool focused) {
    if (!page || !page->input || !page->runtime) return;
    Runtime& rtm = *page->runtime;
    if (rtm.exited() || rtm.loop().quitRequested()) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(page->window, &ww, &wh);
    page->input->handle(e, ww, wh);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setFocus(!e->hidden);
    return EM_FALSE;
}

EM_BOOL onWindowFocus(int type, const EmscriptenFocusEvent*, void*) {
    setFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

}  // namespace

FrameCost frameCost() {
    FrameCost c;
    c.frames = costFrames;
    c.worstMs = costWorst;
    c.meanMs = costFrames ? costSum / costFrames : 0;
    c.elapsedMs = emscripten_get_now() - costSince;
    return c;
}

void resetFrameCost() {
    costSum = costWorst = 0;
    costFrames = 0;
    costSince = emscripten_get_now();
}

void runPage(RuntimeConfig cfg, const PageOptions& opt, std::function<void()> build,
             std::function<void()> teardown) {
    if (page) return;
    page = new Page;
    Page& p = *page;
    p.cfg = std::move(cfg);
    p.opt = opt;
    p.build = std::move(build);
    p.teardown = std::move(teardown);
    // The mouse is already touch point 0: SDL must not hand it back as a finger too.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Cannot start the video system: %s\n", SDL_GetError());
        return;
    }
    // Made at the canvas's own size, so its backing store is sized once.
    double cw = 960, ch = 640;
    emscripten_get_element_css_size(p.opt.canvas.c_str(), &cw, &ch);
    // A GL window from the start (its context comes with the renderer), so taking WebGL over
    // later never makes the window again.
    p.window = SDL_CreateWindow(
        "Plumeroc", 0, 0, std::max(1, int(std::lround(cw))), std::max(1, int(std::lround(ch))),
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    if (!p.window) {
        std::fprintf(stderr, "Cannot open the canvas: %s\n", SDL_GetError());
        EM_ASM({
            if (Module.onNoWebGL) Module.onNoWebGL();
        });
        return;
    }
    fitCanvas(p);
    if (js_webglState() > 0) {
        if (!useWebGL(p)) return;
    } else if (js_canShowSoftwareFrames() && !useSoftware(p)) {
        EM_ASM({
            if (Module.onAbort) Module.onAbort("it cannot draw on the page");
        });
        return;
    }
    js_watchGestures();
    js_watchBackAndFullscreen();
    mountStorage(p.cfg.dataDir.string());
    // The window's own focus only (not captured from its elements, such as the canvas).
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onWindowFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onWindowFocus);
    // Until the first frame a timer runs the loop at once (a browser gives no frame callback
    // before it has shown the page, which on a first visit waits for its graphics process);
    // from it on the browser's own frame callback paces it (the display's rate).
    emscripten_set_main_loop(frame, 1000, 0);
}

}  // namespace rt::web
