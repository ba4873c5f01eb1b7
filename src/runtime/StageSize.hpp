#pragma once
// The fixed logical stage every backend shows, in stage pixels. A header of its own, without
// the display tree, so that tools which only need the numbers can read them too.

namespace rt {

inline constexpr int kStageWidth = 480;
inline constexpr int kStageHeight = 320;

}  // namespace rt
