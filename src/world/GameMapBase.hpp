#pragma once
// One placed grid cell on screen: a 20 x 20 picture that knows its kind (-1 empty, 0 ground,
// 1 box, 2 pickup) and which cell of its kind's frame table it shows.

#include <memory>

#include "runtime/Bitmap.hpp"
#include "shell/GameConstants.hpp"

class GameMapBaseSkin;

struct FeaturePoint {
    int x = 0;  // column in the kind's frame table
    int y = 0;  // row
};

class GameMapBase : public rt::Bitmap {
  public:
    static constexpr int GridRadious = game::kGridRadious;

    // An empty tile showing the outlined empty-tile frame.
    GameMapBase();
    // A tile of a kind at once: what the scrollers make, without the empty frame they would
    // throw away immediately.
    GameMapBase(int kind, int column, int row);

    int ValueID() const { return valueID_; }
    const FeaturePoint& FeatureID() const { return featureID_; }
    void setValueID(int kind, int column = 0, int row = 0);
    void setFeatureID(int column = 0, int row = 0);

    // Step through the kind's table, wrapping: columns with nextStep/preStep, rows with
    // nextFace/preFace. Non-empty tiles only.
    void nextStep();
    void preStep();
    void nextFace();
    void preFace();

    // The edge skin framing this tile, if its scroller made one.
    std::shared_ptr<GameMapBaseSkin> isSkin;

  private:
    void showEmpty();
    void show();
    int columns() const;
    int rows() const;
    int valueID_ = -1;
    FeaturePoint featureID_;
};

using GameMapBasePtr = std::shared_ptr<GameMapBase>;
