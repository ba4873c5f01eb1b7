/*
 * release() detaches the bitmap before disposing its pixels and clears the caller's pointer last,
 * so a second call on the same pointer returns at once.
 */
#include "art/ArtPicture.hpp"

#include "runtime/Runtime.hpp"

namespace art {

rt::BitmapPtr picture(const std::string& resource, const std::string& name, double x, double y) {
    auto b = rt::make<rt::Bitmap>(rt::Runtime::get().resources().picture(resource));
    b->setName(name);
    b->setX(x);
    b->setY(y);
    return b;
}

void release(rt::BitmapPtr& bitmap) {
    if (!bitmap) return;
    if (bitmap->parent()) bitmap->parent()->removeChild(*bitmap);
    if (bitmap->picture()) bitmap->picture()->dispose();
    bitmap.reset();
}

}  // namespace art
