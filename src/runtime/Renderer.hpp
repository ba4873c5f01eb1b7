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
// Renders the whole stage into a new 480 x 320 picture (opaque black behind it).
std::shared_ptr<Picture> renderStage(const DisplayObject& stage);
// Writes a picture as PNG; false on failure.
bool savePng(const Picture& pic, const std::string& path);
// Reads a PNG into a picture; nullptr on failure.
std::shared_ptr<Picture> loadPng(const std::string& path);

}  // namespace rt
