#pragma once
// The desktop (and Android) backend: a window with the GPU renderer, the audio device and input.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/Runtime.hpp"
#include "runtime/sdl/RenderStats.hpp"

#ifdef __ANDROID__
// The app's main becomes SDL_main, which SDL's Android activity calls.
#include <SDL_main.h>
#endif

namespace rt::sdl {

struct WindowOptions {
    int width = 960;  // starting window size; the stage keeps 3:2 inside it (StageFit)
    int height = 640;
    bool stretch = false;  // fill the window exactly instead, each axis scaled on its own
    std::string title = "Plumeroc";
    bool vsync = true;
    // Stops after this many display frames from the first present, drawn or not (0: never);
    // lets a test run the real window path (a still stage draws only its first).
    int maxFrames = 0;
    // Set: the game runs on a virtual clock that this moves, called each turn of the loop with
    // the real time passed since the last turn (microseconds, at most a quarter second). A
    // replay plays its inputs on it exactly where they were recorded.
    std::function<void(int64_t elapsedMicros)> driveClock;
};

// Opens the window, makes the Runtime from cfg (real clock, device sound), calls build() once
// so the game can make its root on the stage, then runs the loop until the game exits or the
// window closes; then calls teardown() (if given) while the Runtime still exists, so the game
// can take its objects down in order. Returns the process exit code.
int runWindow(RuntimeConfig cfg, const WindowOptions& opt, const std::function<void()>& build,
              const std::function<void()>& teardown = {});

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the
// processor rather than a GPU: Mesa's llvmpipe, softpipe and swrast, Google's SwiftShader (an
// emulator's), Apple's and Microsoft's software renderers. The window draws with SDL's software
// renderer instead of those.
bool isSoftwareRasterizer(std::string_view glRenderer);

// The title of the window that runs now (nothing without one), and what it says.
void setWindowTitle(const std::string& title);
std::string windowTitle();

// The renderer's counters of the window that runs now, or of the last one when none does.
// Setting PLUMEROC_RENDER_STATS=1 in the environment prints them when the window closes.
RenderStats renderStats();

}  // namespace rt::sdl
