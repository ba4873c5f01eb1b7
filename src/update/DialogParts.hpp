#pragma once
// Small helpers shared by the two update dialogs.

#include <string>

#include "art/BtnSprite.hpp"
#include "art/UI_map.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Runtime.hpp"

namespace update_dialog {

// A fresh copy of a dialog picture (the dialog releases it when it leaves the stage).
inline rt::BitmapPtr picture(const std::string& resource) {
    auto b = rt::make<rt::Bitmap>(rt::Runtime::get().resources().picture(resource));
    b->setName("bg");
    return b;
}

// A button over a row of UP_Btn01Map: column 0 its normal look, column 1 its highlighted one.
// Cells that were never sliced give a button without pictures.
inline BtnSpritePtr button(int row, const std::string& name, double x, double y) {
    std::vector<rt::PicturePtr> frames;
    for (size_t col = 0; col < 2; ++col)
        if (col < UI_map::UP_Btn01Map.size() && size_t(row) < UI_map::UP_Btn01Map[col].size())
            frames.push_back(UI_map::UP_Btn01Map[col][row]);
    auto b = rt::make<BtnSprite>(std::move(frames));
    b->setName(name);
    b->setX(x);
    b->setY(y);
    return b;
}

inline void release(rt::BitmapPtr& bg) {
    if (!bg) return;
    if (bg->picture()) bg->picture()->dispose();
    bg.reset();
}

}  // namespace update_dialog
