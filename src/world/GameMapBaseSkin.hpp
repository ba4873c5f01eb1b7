#pragma once
// A 30 x 30 overlay that frames one tile with 5-pixel border pieces on chosen sides and corners.
// Its owner places it at the tile's position minus (5, 5).

#include <array>

#include "runtime/Bitmap.hpp"
#include "shell/GameConstants.hpp"

class GameMapBaseSkin : public rt::Bitmap {
  public:
    static constexpr int thick = 5;
    static constexpr int GridRadious = game::kGridRadious;

    GameMapBaseSkin();
    // Eight flags in drawing order: 0 top-right corner, 1 right edge, 2 bottom-right corner,
    // 3 bottom edge, 4 bottom-left corner, 5 left edge, 6 top-left corner, 7 top edge. An entry
    // draws only when its flag is 1.
    void setSkin(const std::array<int, 8>& flags = {0, 0, 0, 0, 0, 0, 0, 0});
};
