#pragma once
// A button: a container showing one of its frames. Frames come in pairs per state, normal
// then highlighted (frame 2s - 1 and 2s for state s). It does nothing by itself; a RadioBox
// wires hover, leave and click.

#include <memory>
#include <string>
#include <vector>

#include "art/UI_map.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Picture.hpp"

class BtnSprite : public rt::Container {
  public:
    explicit BtnSprite(std::vector<rt::PicturePtr> frames = {});
    template <class... P>
    explicit BtnSprite(rt::PicturePtr first, P... rest)
        : BtnSprite(std::vector<rt::PicturePtr>{std::move(first), std::move(rest)...}) {}

    // A button over one row of a frame table, its frames the cells of the given columns in
    // order (by default 0 and 1: the normal and highlighted looks; a cell the table lacks is left
    // out), named and placed.
    static std::shared_ptr<BtnSprite> fromRow(const FrameTable& table, int row, std::string name,
                                              double x, double y,
                                              const std::vector<int>& columns = {0, 1});

    // Frame n, counted from 1, is entry n - 1.
    std::vector<rt::PicturePtr> BitMaps;

    // Shows frame n, clamped to 1..number of frames.
    void showFrame(int n);
    // The frame shown now (1-based; 0 when there are no frames).
    int currentFrame() const { return frame_; }
    const rt::BitmapPtr& bitmap() const { return bitmap_; }

  private:
    rt::BitmapPtr bitmap_;
    int frame_ = 0;
};

using BtnSpritePtr = std::shared_ptr<BtnSprite>;
