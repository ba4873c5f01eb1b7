// The yardstick for the game's start-up in a window: the least an SDL2 program does to show
// its first frame (video, a window of the game's size, a renderer made the way the game makes
// it, clear and present). It reports the first present the same way the game does when
// PLUMEROC_FIRST_PRESENT is set, and stops after PLUMEROC_EXIT_AFTER_FRAMES frames (default 60).
// With --picture it also draws one picture each frame (see bench/startup_window.py).
//
// bare_window --seconds S [--software] is the floor of bench/window_cpu.py instead: it clears
// and presents every frame (paced to 60 a second) for a 1.5 s warm-up and then S seconds, and
// prints the processor time, presents and wall time of those S seconds. --software draws with
// SDL's software renderer (the game's renderer where OpenGL runs on the processor).

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CpuTime.hpp"

namespace {

double cpuMs() { return processCpuMs(); }

// The floor: a window that clears and presents every display frame.
int floorRun(double seconds, bool software) {
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                     640, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1,
                               software ? SDL_RENDERER_SOFTWARE
                                        : (SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC))
          : nullptr;
    if (!r) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const double period = 1000.0 / 60.0, warmup = 1500;
    double start = double(SDL_GetPerformanceCounter()) * 1000.0 / SDL_GetPerformanceFrequency();
    double next = start, t0 = 0, cpu0 = 0;
    long presents = 0;
    bool measuring = false;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        double now = double(SDL_GetPerformanceCounter()) * 1000.0 / SDL_GetPerformanceFrequency();
        if (measuring) ++presents;
        if (!measuring && now - start >= warmup) {
            measuring = true;
            t0 = now;
            cpu0 = cpuMs();
        }
        if (measuring && now - t0 >= seconds * 1000) {
            std::printf("bench: mode floor wall_ms %.1f cpu_ms %.1f presents %ld\n", now - t0,
                        cpuMs() - cpu0, presents);
            break;
        }
        next += period;
        if (next < now) next = now;
        SDL_Delay(Uint32(next - now));
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[1], "--seconds") == 0) {
        bool software = argc > 3 && std::strcmp(argv[3], "--software") == 0;
        int code = floorRun(std::atof(argv[2]), software);
        SDL_Quit();
        return code;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                     640, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* r =
        SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    int frames = 60;
    if (const char* s = std::getenv("PLUMEROC_EXIT_AFTER_FRAMES"); s && std::atoi(s) > 0)
        frames = std::atoi(s);
    // With --picture, one 300 x 160 picture is also drawn each frame, blended (as the game's
    // first frame draws its intro): what the renderer itself costs to show any picture at all.
    SDL_Texture* tex = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "--picture") == 0) {
        static Uint32 px[300 * 160];
        for (int i = 0; i < 300 * 160; ++i) px[i] = (i % 7) ? 0x80336699u : 0u;
        tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 300, 160);
        if (tex) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(tex, nullptr, px, 300 * 4);
        }
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) i = frames;
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (tex) {
            SDL_FRect dst{330, 240, 300, 160};
            SDL_RenderCopyF(r, tex, nullptr, &dst);
        }
        SDL_RenderPresent(r);
        if (i == 0) {
            timespec t{};
            clock_gettime(CLOCK_MONOTONIC, &t);
            std::fprintf(stderr, "first present: %.3f\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6);
        }
        SDL_Delay(16);
    }
    if (tex) SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
