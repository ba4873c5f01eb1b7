#pragma once
// A frame sprite: a bitmap showing cell [Step][Face] of a frame table, by reference. update()
// steps through the columns as an animation. Changing Step or Face only swaps which ready-made
// picture is shown.

#include <optional>

#include "art/UI_map.hpp"
#include "runtime/Bitmap.hpp"

class BitmapSquare : public rt::Bitmap {
  public:
    // The table is shared, never copied: it must outlive the sprite (the UI_map tables live for
    // the whole program). Shows cell [0][0] at (x, y).
    explicit BitmapSquare(const FrameTable& table, double x = 0, double y = 0);

    // The number of columns of the table, fixed at construction.
    int StepLength = 0;

    int Step() const { return step; }
    void setStep(int v);
    int Face() const { return face; }
    void setFace(int v);

    // One animation step: the next column is shown (and, when face is given, its row, cut to an
    // integer); after the last column the step returns to 0, which shows on the next update as
    // column 1. So Step() reads 0 right after the update that showed the last column, and a
    // full cycle lasts StepLength - 1 updates.
    void update(std::optional<double> face = std::nullopt);

  private:
    // A cell outside the table shows nothing (no caller asks for one).
    void show();

    const FrameTable* uiArray;
    int step = 0;
    int face = 0;
};
