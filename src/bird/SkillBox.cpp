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
    if (SOUND::_root) SOUND::_root->PlaySound(name);
}

void SkillBox::plain(double fly, double flyMax, double fall, double fallMax) {
    cancelDuration();
    if (ground->hero) {
        ground->hero->setAttribute(fly, flyMax, fall, fallMax);
        ground->hero->AddEffect(-1);
        ground->hero->setHeroStae(0);
    }
    ground->setStep(3);
    ground->crashMode = 0;
}

void SkillBox::Skill_Default() {
    if (!ground) return;
    plain(0.6, 6, 0.4, 4);
}

void SkillBox::Skill_Horizon() {
    if (!ground) return;
    plain(0, 0, 0, 0);
}

void SkillBox::Skill_Crash(double _time) {
    if (!ground) return;
    cancelDuration();
    play("GAME_Turkey");
    if (ground->hero) {
        ground->hero->setHeroStae(1);
        ground->hero->setAttribute(0.8, 8, 0.5, 5);
        ground->hero->AddEffect(0);
    }
    ground->setStep(4);
    ground->crashMode = 1;
    startDuration(_time);
}

void SkillBox::Skill_Hide(double _time) {
    if (!ground) return;
    cancelDuration();
    play("GAME_Hide");
    if (ground->hero) {
        ground->hero->setHeroStae(2);
        ground->hero->setAttribute(0.6, 7, 0.4, 4);
        ground->hero->AddEffect(1);
    }
    ground->setStep(5);
    ground->crashMode = 2;
    startDuration(_time);
}

void SkillBox::Skill_HideBox(double _time) {
    if (!ground) return;
    timerRemoveBox.cancel();
    play("GAME_Hide");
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
    if (pause) rt::Tween::pauseTweensOf(&durationKey);
    else rt::Tween::resumeTweensOf(&durationKey);
}
