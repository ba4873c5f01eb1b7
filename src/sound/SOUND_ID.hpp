#pragma once
// One named sound with its newest playback, a volume, and a pause that remembers where the
// playback stood so it can go on from there.

#include <memory>
#include <string>

namespace rt {
class Sound;
class SoundChannel;
}  // namespace rt

class SOUND_ID {
  public:
    // Looks the sound up by name (a missing resource plays nothing; the resources report it).
    explicit SOUND_ID(std::string name);

    const std::string& name() const { return name_; }

    // Starts a new playback at startMs with that many repetitions and makes it the current one.
    // An earlier playback still running goes on to its end, no longer controlled by this entry.
    void play(double startMs = 0, int loops = 0);
    void stop();

    double volume() const { return volume_; }
    void setVolume(double v);

    // Pausing remembers the position and stops; resuming starts again from there.
    bool pause() const { return paused_; }
    void setPause(bool p);

    // Where the entry stands: the remembered position while paused, else the current playback's.
    double position() const;
    int loopCount() const { return loops_; }
    const std::shared_ptr<rt::SoundChannel>& channel() const { return channel_; }

  private:
    std::string name_;
    std::shared_ptr<rt::Sound> sound_;
    std::shared_ptr<rt::SoundChannel> channel_;  // empty until the first play
    double volume_ = 1;
    double pausedAt_ = 0;
    bool paused_ = false;
    int loops_ = 0;
};
