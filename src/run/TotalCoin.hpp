#pragma once
// The coin counter shown at the bottom left when a run ends: a dim digit label with the coin
// icon to its left. The level run sets it to the old balance and counts it up to the new one.

#include <optional>

#include "art/ScoreLabel.hpp"
#include "art/UI_map.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Scoped.hpp"

class TotalCoin : public ScoreLabel {
  public:
    // Digits 25 pixels apart over LevelNumbersMap by default.
    explicit TotalCoin(const FrameTable& map = UI_map::LevelNumbersMap,
                       std::optional<double> extraSpacing = -10.0);
    ~TotalCoin() override;

    // The coin icon at (-40, 5); removed, its pixels freed, when the counter leaves the stage.
    rt::BitmapPtr labelIcon;

  private:
    void onLeft();
    rt::ScopedConnection left_;
};
