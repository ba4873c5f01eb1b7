#pragma once
// Where the 480 x 320 stage sits on an output of any size. By default it keeps its 3:2
// proportions: scaled uniformly to the largest size that fits, centred on whole output pixels,
// the rest a margin in one dark colour. Stretched, it fills the output with each axis scaled on
// its own (the exact fit). Drawing and input both go through this one transform, so a press
// lands on what is drawn under it on every screen shape.

#include <cstdint>

#include "runtime/Geometry.hpp"

namespace rt {

// The margins' colour, 0xRRGGBB: the palette's dark ink.
inline constexpr uint32_t kMarginColour = 0x2B2D42;

class StageFit {
  public:
    // outW x outH: the output in its own units (pixels for drawing, window points for input).
    static StageFit of(double outW, double outH, bool stretch = false);

    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    // The stage's box on the output (whole units when the stage keeps its proportions).
    Rect box() const;
    // Stage coordinates to output coordinates, and back.
    Matrix matrix() const { return Matrix{sx_, 0, 0, sy_, ox_, oy_}; }
    Point toOutput(Point stage) const { return {stage.x * sx_ + ox_, stage.y * sy_ + oy_}; }
    Point toStage(Point out) const;
    // Whether an output point falls on the stage rather than on a margin.
    bool onStage(Point out) const;

  private:
    double sx_ = 1, sy_ = 1, ox_ = 0, oy_ = 0;
};

}  // namespace rt
