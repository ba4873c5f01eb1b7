#include "runtime/Bitmap.hpp"

namespace rt {

Bitmap::Bitmap(std::shared_ptr<Picture> picture) : picture_(std::move(picture)) {}

Rect Bitmap::localBounds() const {
    if (!picture_ || picture_->disposed()) return {};
    return picture_->rect();
}

bool Bitmap::hitsContent(double stageX, double stageY) const {
    return DisplayObject::hitsContent(stageX, stageY);  // the box of what it draws
}

}  // namespace rt
