#pragma once
// Small helpers shared by the shop's boards.

#include <string>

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

}  // namespace shop_parts
