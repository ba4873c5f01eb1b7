#include "art/BtnSprite.hpp"

#include <algorithm>

BtnSprite::BtnSprite(std::vector<rt::PicturePtr> frames) : BitMaps(std::move(frames)) {
    // The container, not its picture, is the input target.
    setMouseChildren(false);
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
