#pragma once
// The desktop (and Android) backend: a window with the GPU renderer, the audio device and input.

#include <functional>
#include <string>

#include "runtime/Runtime.hpp"

namespace rt::sdl {

struct WindowOptions {
    int width = 960;   // starting window size; the stage is stretched to fill it exactly
    int height = 640;
    std::string title = "Plumeroc";
    bool vsync = true;
};

// Opens the window, makes the Runtime from cfg (real clock, device sound), calls build() once
// so the game can make its root on the stage, then runs the loop until the game exits or the
// window closes. Returns the process exit code.
int runWindow(RuntimeConfig cfg, const WindowOptions& opt, const std::function<void()>& build);

}  // namespace rt::sdl
