#pragma once
// One level card of the level select: locked, open (dim) or cleared (bright), with the best
// stars and the best score in four digits.

#include <array>
#include <memory>
#include <string>

#include "runtime/DisplayObject.hpp"

class BitmapSquare;

class LevelIcon : public rt::Container {
  public:
    LevelIcon(int level, int state, int stars = 0, int score = 0);

    int Level_ID = 0;
    // The state given at construction: -1 locked, 0 open, 1 cleared.
    int levelState = 0;

    bool Lock() const { return lock_ != nullptr; }
    void setLock(bool on);
    bool Active() const { return active_; }
    void setActive(bool on);
    // Shows the stars (clamped to 0..3) and the score (its first four digits); nothing while
    // the card is locked.
    void setSS(int stars, int score);

    // What the card shows: the number of full stars and the four digits as text.
    int starsShown() const;
    std::string digitsShown() const;

  private:
    std::shared_ptr<BitmapSquare> bg_, label_, title_, lock_;
    std::array<std::shared_ptr<BitmapSquare>, 3> stars_;
    std::array<std::shared_ptr<BitmapSquare>, 4> digits_;
    bool active_ = false;
};
