#pragma once
// The adventure run's world scroller: the level scroller over an endless one-row floor. Each
// streamed column is one ground tile in the bottom row with its top edge skinned and, half the
// time, a grass tuft. There is no end of level and no score pop-up; the run ends only when the
// bird bursts ("GameOver").

#include "world/Ground.hpp"

class Ground2 : public Ground {
  public:
    // The grid is kept like the level scroller's but never read: the floor is the same
    // everywhere.
    using Ground::Ground;

    // No box is ever built, so there are no pop-ups to advance.
    void updateEffect() override {}

    static constexpr int FloorRow = GridHeight - 1;

  protected:
    void setAdd_X(int c) override;
    bool atEnd() const override { return false; }
};

using Ground2Ptr = std::shared_ptr<Ground2>;
