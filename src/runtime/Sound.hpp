#pragma once
// Sound playback by resource name. Several playbacks at once; a silent backend keeps the same
// semantics (positions follow the clock) when there is no audio device.

#include <memory>
#include <string>
#include <vector>

namespace rt {

class EventLoop;

// One playback. Its position is in ms within the sound; it repeats `loops` more times, each
// repetition starting again at the start position.
class SoundChannel {
  public:
    virtual ~SoundChannel() = default;
    virtual double position() const = 0;
    virtual void stop() = 0;
    virtual bool playing() const = 0;
    virtual double volume() const = 0;
    virtual void setVolume(double v) = 0;
    virtual const std::string& name() const = 0;
};

// A sound resource looked up by name. A missing resource is a sound of length 0 that plays
// nothing (reported once by the resources).
class Sound {
  public:
    virtual ~Sound() = default;
    virtual const std::string& name() const = 0;
    virtual double lengthMs() const = 0;
    virtual std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0) = 0;
};

// What the recording backend remembers of every playback, for tests and the driver's state.
struct PlaybackRecord {
    std::string name;
    double startMs = 0;
    int loops = 0;
    double startedAt = 0;  // loop clock, ms
    bool stopped = false;
    double stoppedAt = -1;
    double endsAt = 0;  // loop clock, ms: when it ends by itself unless stopped before
};

class SoundBackend {
  public:
    virtual ~SoundBackend() = default;
    virtual std::shared_ptr<Sound> load(const std::string& name) = 0;
    // The recording backend returns every playback started so far, in order; others nothing.
    virtual const std::vector<PlaybackRecord>* log() const { return nullptr; }
    virtual bool silent() const = 0;
};

// The SDL_mixer backend, or the silent one with one line on stderr when no device opens.
std::unique_ptr<SoundBackend> makeDeviceSoundBackend(EventLoop& loop, const std::string& assetsDir);
// The same, opening the device on a thread of its own so that start-up does not wait for it
// (the first use of the backend waits, if it comes before the opening has ended).
std::unique_ptr<SoundBackend> makeDeferredDeviceSoundBackend(EventLoop& loop,
                                                             const std::string& assetsDir);
// Silent playback following the loop clock, recording every playback.
std::unique_ptr<SoundBackend> makeRecordingSoundBackend(EventLoop& loop,
                                                        const std::string& assetsDir);

}  // namespace rt
