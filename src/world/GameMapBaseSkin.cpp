#include "world/GameMapBaseSkin.hpp"

#include "art/UI_map.hpp"

GameMapBaseSkin::GameMapBaseSkin() {
    setPicture(rt::Picture::create(GridRadious + 2 * thick, GridRadious + 2 * thick, true, 0));
}

void GameMapBaseSkin::setSkin(const std::array<int, 8>& flags) {
    // The edge piece is drawn upright as the right edge and the corner as the top-right corner;
    // every other entry is one of them turned about its own top-left corner, then moved.
    constexpr double a = GridRadious + thick, b = GridRadious + 2 * thick;  // 25, 30
    struct Entry {
        double rotation, dx, dy;
    };
    static constexpr Entry kEntries[8] = {{0, a, 0},       {0, a, thick},      {90, b, a},
                                          {90, a, a},      {180, thick, b},    {180, thick, a},
                                          {270, 0, thick}, {270, thick, thick}};
    const auto& pic = picture();
    if (!pic) return;
    for (int i = 0; i < 8; ++i) {
        if (flags[size_t(i)] != 1) continue;
        const auto& piece = (i % 2 == 0) ? UI_map::SKIN2 : UI_map::SKIN1;
        if (!piece) continue;
        const Entry& e = kEntries[i];
        // Quarter turns built exactly, so that the pieces land on whole pixels.
        static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        int q = int(e.rotation / 90) & 3;
        rt::Matrix turn{kCos[q], kSin[q], -kSin[q], kCos[q], 0, 0};
        pic->draw(*piece, rt::Matrix::translation(e.dx, e.dy) * turn);
    }
}
