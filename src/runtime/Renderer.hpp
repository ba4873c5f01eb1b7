#pragma once
// The software renderer: draws a display tree into a picture, exactly as the stage shows it.
// Used by Picture::draw(DisplayObject), the headless screenshots and the GPU backend's rasters of
// vector shapes and text.

#include <string>

#include "runtime/DisplayObject.hpp"
#include "runtime/Picture.hpp"

namespace rt {

// Draws obj (with its own transform applied after m) into target with source-over blending.
void renderInto(Picture& target, const DisplayObject& obj, const Matrix& m);
// Draws obj's content through m as its full transform (obj's own transform is not applied),
// with opacity alpha multiplied into everything it draws.
void renderContent(Picture& target, const DisplayObject& obj, const Matrix& m, double alpha);
// Straight-alpha source-over of one pixel: src with alpha sa (0..255, already scaled) onto dst.
uint32_t blendOver(uint32_t dst, uint32_t src, unsigned sa, bool opaqueDst);
// Renders the whole stage into a new 480 x 320 picture (opaque black behind it).
std::shared_ptr<Picture> renderStage(const DisplayObject& stage);
// Writes a picture as PNG; false on failure.
bool savePng(const Picture& pic, const std::string& path, std::string* error = nullptr);
// Reads a PNG into a picture; nullptr on failure.
std::shared_ptr<Picture> loadPng(const std::string& path);

}  // namespace rt
