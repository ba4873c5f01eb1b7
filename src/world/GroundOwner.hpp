#pragma once
// What a world scroller needs of the run that owns it: the score it adds smashed boxes to, and
// the scroll speed the skills set.

class GroundOwner {
  public:
    virtual ~GroundOwner() = default;
    // The run's score; writing it redraws the run's score counter.
    virtual int LevelScore() const = 0;
    virtual void setLevelScore(int v) = 0;
    // Pixels per tick the run scrolls by; written only by the skills.
    int step = 3;
};
