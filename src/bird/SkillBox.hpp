#pragma once
// The timed skills: crash, hide, the box sweep, and the default and level-end flights. All act on
// the one world scroller that registered itself (its bird, its owner's step, its box modes).

#include "runtime/EventLoop.hpp"

class SkillTarget;

class SkillBox {
public:
    // The registered scroller; none until a scroller's initHero registers itself. A scroller
    // unregisters itself when it is destroyed, so the skills never reach a dead one.
    static SkillTarget* ground;

    static void Skill_Default();
    static void Skill_Horizon();
    static void Skill_Crash(double _time = 10);
    static void Skill_Hide(double _time = 5);
    static void Skill_HideBox(double _time = 2);
    // true stops the crash or hide countdown, false resumes it; the sweep's timer runs on.
    static void PauseSkill(bool pause);

    // The pending end of the box sweep.
    static rt::DelayedCall timerRemoveBox;

    // Forgets the target and cancels every pending skill timer (the root's teardown).
    static void release();

private:
    static void plain(double fly, double flyMax, double fall, double fallMax);
    static void startDuration(double seconds);
    static void cancelDuration();
    static void play(const char* name);
};
