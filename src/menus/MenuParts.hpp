#pragma once
// Small pieces the menu screens share.

#include <string>

#include "runtime/Bitmap.hpp"

namespace menus {

// A picture made from an art resource that takes no input: presses pass through it to what
// lies beneath (the frame laid over the level cards would otherwise hand every press on the
// cards to the scene, and no card could be chosen).
rt::BitmapPtr picture(const std::string& resource, const std::string& name, double x = 0,
                      double y = 0);
// A layer holding `content` that takes no input either: the title's bird flies over the
// controls without hiding them from a press.
rt::ContainerPtr passThrough(rt::DisplayObjectPtr content);
// Sets the root's shared background to a fresh copy of the art resource.
rt::PicturePtr setBackground(const std::string& resource);
// Frees the pixels of the picture a bitmap shows (a copy made for one screen).
void releasePicture(const rt::BitmapPtr& bitmap);
// Frees the root's shared background picture.
void releaseBackground();
}  // namespace menus
