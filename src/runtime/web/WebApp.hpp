#pragma once
// The browser backend: the page's canvas with the GPU renderer (WebGL; until the page has made
// its context, which on a first visit can take the better part of a second, frames are drawn by
// the processor and shown over the canvas), SDL's input and audio as emscripten provides them
// (sound held until the first gesture), the store's folder on IndexedDB, and the loop run from
// the browser's frame callback (requestAnimationFrame; a timer until the first frame): each
// frame delivers the input, runs what is due and draws; nothing ever blocks the page. The
// phone's Back (the browser's history) is the game's Back, leaving full screen pauses as a lost
// focus does, and the page hears of the first frame drawn (Module.onFirstFrame).

#include <functional>
#include <string>

#include "runtime/Runtime.hpp"

namespace rt::web {

struct PageOptions {
    std::string canvas = "#canvas";  // the canvas the stage is fitted in, at its 3:2
};

// Opens the canvas and mounts the store's folder (cfg.dataDir), then, once the saved copy is
// read, makes the Runtime (real clock, device sound), calls build() once and keeps running the
// loop on the browser's frames until the game exits; then calls teardown() while the Runtime
// still exists and tells the page (Module.onGameExit). Returns at once: the page runs on.
void runPage(RuntimeConfig cfg, const PageOptions& opt, std::function<void()> build,
             std::function<void()> teardown = {});

// The frame cost since the last reset, for the page's figures: the mean and worst time spent
// in one frame callback (input, due work, drawing), in ms, the frames drawn and the time passed.
struct FrameCost {
    double meanMs = 0, worstMs = 0, elapsedMs = 0;
    int frames = 0;
};
FrameCost frameCost();
void resetFrameCost();

}  // namespace rt::web
