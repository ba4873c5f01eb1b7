#pragma once
// What the skills act on: the world scroller of the run that registered itself with them. It
// lives beside the skills so they never reach up into the world that implements it.

#include "bird/Hero.hpp"

class SkillTarget {
  public:
    HeroPtr hero;
    int crashMode = 0;       // 0 normal, 1 crash (boxes break), 2 hide (boxes are passed)
    bool removeBox = false;  // the box sweep

    // The scroll speed of the run that owns the target, in pixels per tick (no owner: ignored).
    virtual void setStep(int step) = 0;

  protected:
    ~SkillTarget() = default;
};
