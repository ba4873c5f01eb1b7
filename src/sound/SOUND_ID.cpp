/*
 * Wraps a loaded sound and its newest channel. A pause is a stop with the position noted, and a
 * resume is a new playback from there with the last loop count.
 */
#include "sound/SOUND_ID.hpp"

#include "runtime/Runtime.hpp"
#include "runtime/Sound.hpp"

SOUND_ID::SOUND_ID(std::string name) : name_(std::move(name)) {
    if (rt::Runtime::exists()) sound_ = rt::Runtime::get().sound().load(name_);
}

void SOUND_ID::play(double startMs, int loops) {
    loops_ = loops;
    if (!sound_) return;
    channel_ = sound_->play(startMs, loops);
    if (channel_) channel_->setVolume(volume_);
}

void SOUND_ID::stop() {
    if (channel_) channel_->stop();
}

void SOUND_ID::setVolume(double v) {
    volume_ = v;
    if (channel_) channel_->setVolume(v);
}

void SOUND_ID::setPause(bool p) {
    // A repeated pause would read the position from a channel already stopped, and a repeated
    // resume would start a second playback.
    if (p == paused_) return;
    paused_ = p;
    if (p) {
        pausedAt_ = channel_ ? channel_->position() : 0;
        stop();
    } else {
        play(pausedAt_, loops_);
    }
}

double SOUND_ID::position() const {
    if (paused_) return pausedAt_;
    return channel_ ? channel_->position() : 0;
}
