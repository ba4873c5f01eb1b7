#include "menus/MenuParts.hpp"

#include "runtime/Runtime.hpp"
#include "shell/Plumeroc.hpp"

namespace menus {

namespace {
class PassThrough : public rt::Bitmap {
  public:
    using rt::Bitmap::Bitmap;
    bool hitsContent(double, double) const override { return false; }
};

class PassThroughLayer : public rt::Container {
  public:
    // The children are shut out too, since the override below answers only for the layer itself.
    PassThroughLayer() { setMouseChildren(false); }
    bool hitsContent(double, double) const override { return false; }
};
}  // namespace

rt::ContainerPtr passThrough(rt::DisplayObjectPtr content) {
    auto layer = rt::make<PassThroughLayer>();
    if (content) layer->addChild(std::move(content));
    return layer;
}

rt::BitmapPtr picture(const std::string& resource, const std::string& name, double x, double y) {
    auto b = rt::make<PassThrough>(rt::Runtime::get().resources().picture(resource));
    b->setName(name);
    b->setX(x);
    b->setY(y);
    b->setMouseEnabled(false);
    return b;
}

rt::PicturePtr setBackground(const std::string& resource) {
    auto pic = rt::Runtime::get().resources().picture(resource);
    // Without a root the picture is still returned, so a caller can go on to draw into it as the
    // title does with its logo.
    if (auto* root = Plumeroc::_root; root && root->bgBitmap) root->bgBitmap->setPicture(pic);
    return pic;
}

void releasePicture(const rt::BitmapPtr& bitmap) {
    if (bitmap && bitmap->picture()) bitmap->picture()->dispose();
}

void releaseBackground() {
    if (auto* root = Plumeroc::_root) releasePicture(root->bgBitmap);
}

}  // namespace menus
