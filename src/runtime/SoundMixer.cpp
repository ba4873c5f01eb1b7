// The device backend: SDL_mixer over SDL audio. Sounds are decoded once into chunks; a playback
// from a start position plays a chunk that points into the decoded samples, so each repetition
// starts again at that position. Positions come from the loop clock (the mixer has no position
// for chunks); without an audio device the silent backend takes over.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <unistd.h>
#endif
#include <map>
#include <vector>

#include "runtime/EventLoop.hpp"
#include "runtime/Sound.hpp"
#include "runtime/SoundInternal.hpp"

namespace rt {

namespace {

using sound_detail::PlayClock;
using ChunkPtr = std::shared_ptr<Mix_Chunk>;

constexpr int kChannels = 32;

struct MixState {
    EventLoop& loop;
    std::string assetsDir;
    int freq = 0;
    int bytesPerFrame = 0;
    std::map<std::string, std::shared_ptr<Sound>> sounds;
    // What plays on each mixer channel, and a generation so an old handle can tell that its
    // channel has since been given to another playback.
    std::vector<ChunkPtr> playingChunk = std::vector<ChunkPtr>(kChannels);
    std::vector<uint64_t> generation = std::vector<uint64_t>(kChannels, 0);
    explicit MixState(EventLoop& l, std::string dir) : loop(l), assetsDir(std::move(dir)) {}
};

class MixChannel : public SoundChannel {
  public:
    MixChannel(std::weak_ptr<MixState> st, std::string name, PlayClock clock, int channel,
               uint64_t gen)
        : st_(std::move(st)), name_(std::move(name)), clock_(clock), channel_(channel), gen_(gen) {}
    double position() const override {
        if (stoppedAt_ >= 0) return clock_.positionAt(stoppedAt_);
        auto st = st_.lock();
        if (!st) return clock_.lengthMs;
        return playing() ? clock_.positionAt(st->loop.now()) : clock_.lengthMs;
    }
    void stop() override {
        auto st = st_.lock();
        if (!st || !owns(*st)) return;
        stoppedAt_ = st->loop.now();
        Mix_HaltChannel(channel_);
    }
    bool playing() const override {
        auto st = st_.lock();
        return st && stoppedAt_ < 0 && owns(*st) && Mix_Playing(channel_);
    }
    double volume() const override { return volume_; }
    void setVolume(double v) override {
        volume_ = std::clamp(v, 0.0, 1.0);
        auto st = st_.lock();
        if (st && owns(*st)) Mix_Volume(channel_, int(volume_ * MIX_MAX_VOLUME + 0.5));
    }
    const std::string& name() const override { return name_; }

  private:
    bool owns(const MixState& st) const { return channel_ >= 0 && st.generation[channel_] == gen_; }
    std::weak_ptr<MixState> st_;
    std::string name_;
    PlayClock clock_;
    int channel_;
    uint64_t gen_;
    double stoppedAt_ = -1;
    double volume_ = 1;
};

class MixSound : public Sound {
  public:
    MixSound(std::weak_ptr<MixState> st, std::string name, ChunkPtr chunk, double lengthMs)
        : st_(std::move(st)), name_(std::move(name)), chunk_(std::move(chunk)), length_(lengthMs) {}
    const std::string& name() const override { return name_; }
    double lengthMs() const override { return length_; }
    std::shared_ptr<SoundChannel> play(double startMs, int loops) override {
        auto st = st_.lock();
        PlayClock c{length_, startMs, loops, st ? st->loop.now() : 0};
        if (!st || !chunk_ || c.span() <= 0)
            return std::make_shared<MixChannel>(st_, name_, c, -1, 0);
        // A chunk that borrows the decoded samples from the start position on; it keeps the
        // whole sound alive while it plays.
        Uint32 offset =
            Uint32(std::clamp(startMs, 0.0, length_) / 1000.0 * st->freq) * st->bytesPerFrame;
        offset = std::min(offset, chunk_->alen);
        ChunkPtr part;
        if (offset == 0) {
            part = chunk_;
        } else {
            Mix_Chunk* raw = Mix_QuickLoad_RAW(chunk_->abuf + offset, chunk_->alen - offset);
            if (!raw) return std::make_shared<MixChannel>(st_, name_, c, -1, 0);
            ChunkPtr whole = chunk_;
            part = ChunkPtr(raw, [whole](Mix_Chunk* p) { Mix_FreeChunk(p); });
        }
        int ch = Mix_PlayChannel(-1, part.get(), loops < 0 ? 0 : loops);
        if (ch < 0 || ch >= kChannels) {
            std::fprintf(stderr, "sound %s: cannot play: %s\n", name_.c_str(), Mix_GetError());
            return std::make_shared<MixChannel>(st_, name_, c, -1, 0);
        }
        Mix_Volume(ch, MIX_MAX_VOLUME);
        st->playingChunk[ch] = part;
        uint64_t gen = ++st->generation[ch];
        return std::make_shared<MixChannel>(st_, name_, c, ch, gen);
    }

  private:
    std::weak_ptr<MixState> st_;
    std::string name_;
    ChunkPtr chunk_;
    double length_;
};

class MixerBackend : public SoundBackend {
  public:
    MixerBackend(EventLoop& loop, std::string assetsDir, int freq, int bytesPerFrame)
        : st_(std::make_shared<MixState>(loop, std::move(assetsDir))) {
        st_->freq = freq;
        st_->bytesPerFrame = bytesPerFrame;
    }
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        st_.reset();  // frees every chunk while the mixer is still open
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::shared_ptr<Sound> load(const std::string& name) override {
        auto it = st_->sounds.find(name);
        if (it != st_->sounds.end()) return it->second;
        auto file = sound_detail::findSoundFile(st_->assetsDir, name);
        ChunkPtr chunk;
        double len = 0;
        if (file.empty()) {
            std::fprintf(stderr, "missing sound: %s (no %s.ogg or %s.wav in %s)\n", name.c_str(),
                         name.c_str(), name.c_str(), st_->assetsDir.c_str());
        } else if (Mix_Chunk* raw = Mix_LoadWAV(file.c_str())) {
            chunk = ChunkPtr(raw, [](Mix_Chunk* p) { Mix_FreeChunk(p); });
            len = double(raw->alen / st_->bytesPerFrame) * 1000.0 / st_->freq;
        } else {
            std::fprintf(stderr, "sound %s: cannot decode %s: %s\n", name.c_str(), file.c_str(),
                         Mix_GetError());
        }
        auto s = std::make_shared<MixSound>(st_, name, chunk, len);
        st_->sounds.emplace(name, s);
        return s;
    }
    bool silent() const override { return false; }

  private:
    std::shared_ptr<MixState> st_;
};

// ALSA's library prints its own complaints on stderr while SDL probes for a device; on a
// machine without one that is a screenful of noise ahead of our one clear line. Hold stderr
// closed while probing; our own message comes after.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__linux__) && !defined(__ANDROID__)
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__linux__) && !defined(__ANDROID__)
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    [[maybe_unused]] int saved_ = -1;  // unused where stderr is not redirected
};

}  // namespace

std::unique_ptr<SoundBackend> makeDeviceSoundBackend(EventLoop& loop,
                                                     const std::string& assetsDir) {
    int initFailed, openFailed = 0;
    {
        QuietStderr quiet;
        initFailed = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (!initFailed) {
            Mix_Init(MIX_INIT_OGG);
            openFailed = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
        }
    }
    if (initFailed != 0) {
        std::fprintf(stderr, "sound: no audio device (%s); playing silently\n", SDL_GetError());
        return makeRecordingSoundBackend(loop, assetsDir);
    }
    if (openFailed != 0) {
        std::fprintf(stderr, "sound: no audio device (%s); playing silently\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return makeRecordingSoundBackend(loop, assetsDir);
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    int bytesPerFrame = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * channels);
    Mix_AllocateChannels(kChannels);
    return std::make_unique<MixerBackend>(loop, assetsDir, freq > 0 ? freq : 44100, bytesPerFrame);
}

}  // namespace rt
