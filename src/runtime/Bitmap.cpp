#include "runtime/Bitmap.hpp"

namespace rt {

Bitmap::Bitmap(std::shared_ptr<Picture> picture) : picture_(std::move(picture)) {}

Rect Bitmap::localBounds() const {
    if (!picture_ || picture_->disposed()) return {};
    return picture_->rect();
}

bool Bitmap::hitsContent(double stageX, double stageY) const {
    Point p = globalToLocal({stageX, stageY});
    return localBounds().contains(p.x, p.y);
}

}  // namespace rt
