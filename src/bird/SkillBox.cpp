/*
 * Puts the registered scroller and its bird into a flight mode and times the return to normal
 * flight. Crash and hide share one countdown, so starting either replaces the other, while the box
 * sweep runs on its own event-loop timer and can overlap them. The skills do nothing while ground
 * is null.
 */
#include "bird/SkillBox.hpp"

#include "bird/Hero.hpp"
#include "bird/SkillTarget.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Tween.hpp"
#include "sound/SOUND.hpp"

SkillTarget* SkillBox::ground = nullptr;
rt::DelayedCall SkillBox::timerRemoveBox;

namespace {
// The duration timer is a tween of this object that animates nothing: killing, pausing and
// resuming its tweens cancels, pauses and resumes the running skill's countdown.
const char durationKey = 0;
}  // namespace

void SkillBox::cancelDuration() { rt::Tween::killTweensOf(&durationKey); }

void SkillBox::startDuration(double seconds) {
    rt::Tween::to(&durationKey, seconds).onComplete([] { Skill_Default(); });
}

void SkillBox::play(const char* name) {
    if (name && SOUND::_root) SOUND::_root->PlaySound(name);
}

// Callers check ground first. The hero may still be unset, and then only the scroller's step and
// box rule change.
void SkillBox::enter(const flight::FlightMode& m) {
    if (ground->hero) {
        ground->hero->setHeroStae(m.heroState);
        ground->hero->setAttribute(m.fly, m.flyMax, m.fall, m.fallMax);
        ground->hero->AddEffect(m.effect);
    }
    ground->setStep(m.step);
    ground->crashMode = m.crashMode;
}

// The old countdown must go first: a hide started 8 s into a 10 s crash would otherwise end after
// 2 s instead of 5.
void SkillBox::timed(const flight::FlightMode& m, double seconds) {
    cancelDuration();
    play(m.sound);
    enter(m);
    startDuration(seconds);
}

void SkillBox::Skill_Default() {
    if (!ground) return;
    cancelDuration();
    enter(flight::kFlightModes[flight::kNormal]);
}

void SkillBox::Skill_Horizon() {
    if (!ground) return;
    cancelDuration();
    enter(flight::kFlightModes[flight::kHorizon]);
}

void SkillBox::Skill_Crash(double _time) {
    if (!ground) return;
    timed(flight::kFlightModes[flight::kCrash], _time);
}

void SkillBox::Skill_Hide(double _time) {
    if (!ground) return;
    timed(flight::kFlightModes[flight::kHide], _time);
}

void SkillBox::Skill_HideBox(double _time) {
    if (!ground) return;
    // A second sweep restarts the time: started 1.5 s into a 2 s sweep, it ends at 3.5 s, not at 2
    // s.
    timerRemoveBox.cancel();
    play(flight::kSweepSound);
    ground->removeBox = true;
    if (!rt::Runtime::exists()) return;
    // Ends the sweep on whichever scroller is registered by then.
    timerRemoveBox = rt::Runtime::get().loop().callLater(_time * 1000, [] {
        if (SkillBox::ground) SkillBox::ground->removeBox = false;
    });
}

void SkillBox::release() {
    ground = nullptr;
    timerRemoveBox.cancel();
    cancelDuration();
}

void SkillBox::PauseSkill(bool pause) {
    if (pause)
        rt::Tween::pauseTweensOf(&durationKey);
    else
        rt::Tween::resumeTweensOf(&durationKey);
}
