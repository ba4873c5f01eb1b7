#pragma once
#include <memory>

#include "runtime/DisplayObject.hpp"
#include "runtime/Picture.hpp"

namespace rt {

// Shows a picture by reference; the picture's top-left corner stands at the bitmap's origin.
// A bitmap is never an input target itself: input over it targets its nearest container.
class Bitmap : public DisplayObject {
  public:
    explicit Bitmap(std::shared_ptr<Picture> picture = nullptr);
    const std::shared_ptr<Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<Picture> p) { setDrawn(picture_, std::move(p)); }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s) { setDrawn(smoothing_, s); }

    Rect localBounds() const override;  // (0, 0, w, h); empty for none or a disposed picture
    bool hitsContent(double stageX, double stageY) const override;

  private:
    std::shared_ptr<Picture> picture_;
    bool smoothing_ = false;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace rt
