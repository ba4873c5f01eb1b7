#pragma once
// A screen's own picture of an art resource: a bitmap over a fresh copy, named and placed, whose
// pixels its owner frees when the screen goes.

#include <string>

#include "runtime/Bitmap.hpp"

namespace art {

rt::BitmapPtr picture(const std::string& resource, const std::string& name, double x = 0,
                      double y = 0);
// Takes a picture made by picture() off its parent, frees its pixels and drops it.
void release(rt::BitmapPtr& bitmap);

}  // namespace art
