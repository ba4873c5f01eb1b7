/*
 * Keeps one child bitmap for the button's whole life and changes the look by swapping that
 * bitmap's picture.
 */
#include "art/BtnSprite.hpp"

#include <algorithm>

BtnSprite::BtnSprite(std::vector<rt::PicturePtr> frames) : BitMaps(std::move(frames)) {
    // The container, not its picture, is the input target.
    setMouseChildren(false);
    // The bitmap must exist before showFrame(), which dereferences it even when there are no
    // frames.
    bitmap_ = rt::make<rt::Bitmap>();
    addChild(bitmap_);
    showFrame(1);
}

void BtnSprite::showFrame(int n) {
    if (BitMaps.empty()) {
        frame_ = 0;
        bitmap_->setPicture(nullptr);
        return;
    }
    frame_ = std::clamp(n, 1, int(BitMaps.size()));
    bitmap_->setPicture(BitMaps[frame_ - 1]);
}

std::shared_ptr<BtnSprite> BtnSprite::fromRow(const FrameTable& table, int row, std::string name,
                                              double x, double y, const std::vector<int>& columns) {
    std::vector<rt::PicturePtr> looks;
    // A skipped cell shifts later frames down: columns {0, 5, 1} over a two-column table make
    // column 1 frame 2, not 3.
    for (int col : columns)
        if (col >= 0 && size_t(col) < table.size() && row >= 0 &&
            size_t(row) < table[size_t(col)].size())
            looks.push_back(table[size_t(col)][size_t(row)]);
    auto b = std::make_shared<BtnSprite>(std::move(looks));
    b->setName(std::move(name));
    b->setX(x);
    b->setY(y);
    return b;
}
