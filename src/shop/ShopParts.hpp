#pragma once
// Small helpers shared by the shop's boards.

#include <string>

#include "art/BtnSprite.hpp"
#include "art/UI_map.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Runtime.hpp"

namespace shop_parts {

// A board picture of the shop's own (it lives as long as the shop).
inline rt::BitmapPtr picture(const std::string& resource, const std::string& name, double x = 0,
                             double y = 0) {
    auto b = rt::make<rt::Bitmap>(rt::Runtime::get().resources().picture(resource));
    b->setName(name);
    b->setX(x);
    b->setY(y);
    return b;
}

// A two-look button over one row of a table: column 0 normal, column 1 highlighted. Cells the
// table lacks are left out.
inline BtnSpritePtr button(const FrameTable& table, int row, const std::string& name, double x,
                           double y) {
    std::vector<rt::PicturePtr> frames;
    for (size_t col = 0; col < 2; ++col)
        if (col < table.size() && size_t(row) < table[col].size())
            frames.push_back(table[col][row]);
    auto b = rt::make<BtnSprite>(std::move(frames));
    b->setName(name);
    b->setX(x);
    b->setY(y);
    return b;
}

}  // namespace shop_parts
