// The yardstick for the game's start-up in a window: the least an SDL2 program does to show
// its first frame (video, a window of the game's size, a renderer made the way the game makes
// it, clear and present). It reports the first present the same way the game does when
// PLUMEROC_FIRST_PRESENT is set, and stops after PLUMEROC_EXIT_AFTER_FRAMES frames (default 60).

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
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
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) i = frames;
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (i == 0) {
            timespec t{};
            clock_gettime(CLOCK_MONOTONIC, &t);
            std::fprintf(stderr, "first present: %.3f\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6);
        }
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
