#pragma once
// Small pieces the run's boards share: pictures they own, buttons cut from a frame table row.

#include <string>
#include <vector>

#include "art/BtnSprite.hpp"
#include "art/UI_map.hpp"
#include "runtime/Bitmap.hpp"

namespace board_parts {

// A bitmap over a fresh copy of the art resource, so the board may free its pixels.
rt::BitmapPtr picture(const std::string& resource, const std::string& name, double x = 0,
                      double y = 0);
// Frees the pixels of a picture made by picture() and drops it.
void release(rt::BitmapPtr& bitmap);
// A button showing cells [column][row] of the table for the given columns, in order. Cells the
// table lacks are left out (a button with no frames shows nothing).
BtnSpritePtr button(const FrameTable& table, int row, std::vector<int> columns,
                    const std::string& name, double x, double y);
// Plays a sound effect through the registry, if there is one.
void playSound(const char* name);

}  // namespace board_parts
