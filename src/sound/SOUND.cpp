/*
 * Keeps music and effects in two lists that share the same play and stop helpers. Playing finds or
 * makes the entry for a name, and stopping takes it out of the list. While paused, a music request
 * is held in waiting_, but an effect request is dropped.
 */
#include "sound/SOUND.hpp"

#include <algorithm>

SOUND* SOUND::_root = nullptr;

SOUND::SOUND() = default;

SOUND::~SOUND() {
    stopAll(music_);
    stopAll(effects_);
}

void SOUND::playIn(List& list, const std::string& name, double volume, double start, int loops) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->name() == name; });
    std::shared_ptr<SOUND_ID> entry;
    if (it != list.end()) {
        entry = *it;
    } else {
        entry = std::make_shared<SOUND_ID>(name);
    }
    // Set before play, which applies the stored volume to the new channel.
    entry->setVolume(volume);
    entry->play(start, loops);
    if (it == list.end()) list.push_back(entry);
}

void SOUND::stopIn(List& list, const std::string& name) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->name() == name; });
    if (it == list.end()) return;
    // This copy keeps the entry alive after the erase, so it can still be stopped.
    auto entry = *it;
    list.erase(it);
    entry->stop();
}

void SOUND::stopAll(List& list) {
    List gone;
    gone.swap(list);
    for (auto& e : gone) e->stop();
}

void SOUND::PlayMusic(const std::string& nameIn, double start, int loops) {
    const std::string name = nameIn;  // the caller may pass the waiting name itself
    // There is room for one name, so a later request made during a pause replaces the earlier one.
    waiting_ = name;
    if (pauseMusic) return;
    waiting_.clear();
    playIn(music_, name, musicVolume, start, loops);
}

void SOUND::StopMusic(const std::string& name) { stopIn(music_, name); }

void SOUND::stopAllMusic() { stopAll(music_); }

void SOUND::pauseAllMusic(bool pause) {
    pauseMusic = pause;
    // A copy: resuming plays, and nothing here may change the list while it is walked.
    List entries = music_;
    for (auto& e : entries) e->setPause(pause);
    // Resuming relies on pauseMusic already being false, or PlayMusic would just store the name
    // again, as it does when this runs on a pause.
    if (!waiting_.empty()) PlayMusic(waiting_);
}

void SOUND::PlaySound(const std::string& name, double start, int loops) {
    if (pauseSound) return;
    playIn(effects_, name, soundVolume, start, loops);
}

void SOUND::StopSound(const std::string& name) { stopIn(effects_, name); }

void SOUND::stopAllSound() { stopAll(effects_); }

void SOUND::pauseAllSound(bool pause) {
    pauseSound = pause;
    // Pausing ends the running effects and drops their entries, so resuming does not bring them
    // back.
    if (pause) stopAllSound();
}
