#pragma once
// The timed skills: crash, hide, the box sweep, and the default and level-end flights. All act on
// the one world scroller that registered itself (its bird, its owner's step, its box modes).

#include "bird/FlightModes.hpp"
#include "runtime/EventLoop.hpp"

class SkillTarget;

class SkillBox {
  public:
    // The registered scroller; none until a scroller's initHero registers itself. A scroller
    // unregisters itself when it is destroyed, so the skills never reach a dead one.
    static SkillTarget* ground;

    static void Skill_Default();
    static void Skill_Horizon();
    // Durations in seconds; by default the table's.
    static void Skill_Crash(double _time = flight::kFlightModes[flight::kCrash].durationMs / 1e3);
    static void Skill_Hide(double _time = flight::kFlightModes[flight::kHide].durationMs / 1e3);
    static void Skill_HideBox(double _time = flight::kSweepMs / 1000.0);
    // true stops the crash or hide countdown, false resumes it; the sweep's timer runs on.
    static void PauseSkill(bool pause);

    // The pending end of the box sweep.
    static rt::DelayedCall timerRemoveBox;

    // Forgets the target and cancels every pending skill timer (the root's teardown).
    static void release();

  private:
    // Puts the bird and the scroller into a flight mode.
    static void enter(const flight::FlightMode& mode);
    // Starts a skill that lasts `seconds`, then gives way to normal flight.
    static void timed(const flight::FlightMode& mode, double seconds);
    static void startDuration(double seconds);
    static void cancelDuration();
    static void play(const char* name);
};
