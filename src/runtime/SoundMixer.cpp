// The device backend: SDL_mixer over SDL audio. Sounds are decoded once into chunks; a playback
// from a start position plays a chunk that points into the decoded samples, so each repetition
// starts again at that position. Positions come from the loop clock (the mixer has no position
// for chunks); without an audio device the silent backend takes over. The device plays 32-bit
// float, so the mixer's sum reaches the soft limiter in the post-mix hook unclipped.

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "runtime/EventLoop.hpp"
#include "runtime/Sound.hpp"
#include "runtime/SoundInternal.hpp"
#include "runtime/SoundLimiter.hpp"

namespace rt {

namespace {

using sound_detail::PlayClock;
using ChunkPtr = std::shared_ptr<Mix_Chunk>;

// SDL_mixer, opened with the device rather than linked: it and the codec libraries it pulls in
// (a few dozen) then load on the opener's thread, off the way to the first frame.
struct MixApi {
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&::Mix_SetPostMix) SetPostMix = nullptr;
    std::string error;  // empty once loaded
};

#ifdef __ANDROID__
constexpr const char* kMixerLibrary = "libSDL2_mixer.so";
#else
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
#endif

// Loaded once, by whichever thread first opens a device; every later use comes after that.
const MixApi& loadMixer() {
#ifdef __EMSCRIPTEN__
    // The page links SDL_mixer in: there is no library to open.
    static const MixApi linked{&::Mix_Init,        &::Mix_Quit,
                               &::Mix_OpenAudio,   &::Mix_CloseAudio,
                               &::Mix_QuerySpec,   &::Mix_AllocateChannels,
                               &::Mix_LoadWAV_RW,  &::Mix_QuickLoad_RAW,
                               &::Mix_FreeChunk,   &::Mix_PlayChannelTimed,
                               &::Mix_HaltChannel, &::Mix_Playing,
                               &::Mix_Volume,      &::Mix_MasterVolume,
                               &::Mix_SetPostMix,  {}};
    return linked;
#endif
    static MixApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            api.error = std::string("cannot load ") + kMixerLibrary + ": " + (e ? e : "unknown");
            return;
        }
        bool ok = true;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            ok = ok && fn;
        };
        get(api.Init, "Mix_Init");
        get(api.Quit, "Mix_Quit");
        get(api.OpenAudio, "Mix_OpenAudio");
        get(api.CloseAudio, "Mix_CloseAudio");
        get(api.QuerySpec, "Mix_QuerySpec");
        get(api.AllocateChannels, "Mix_AllocateChannels");
        get(api.LoadWAV_RW, "Mix_LoadWAV_RW");
        get(api.QuickLoad_RAW, "Mix_QuickLoad_RAW");
        get(api.FreeChunk, "Mix_FreeChunk");
        get(api.PlayChannelTimed, "Mix_PlayChannelTimed");
        get(api.HaltChannel, "Mix_HaltChannel");
        get(api.Playing, "Mix_Playing");
        get(api.Volume, "Mix_Volume");
        get(api.SetPostMix, "Mix_SetPostMix");
        if (!ok) api.error = std::string(kMixerLibrary) + " lacks a function the game uses";
        // Since SDL_mixer 2.6; an older one plays at full master volume.
        api.MasterVolume =
            reinterpret_cast<decltype(api.MasterVolume)>(dlsym(lib, "Mix_MasterVolume"));
    });
    return api;
}
// Only reached once a device is open, so the library is there.
const MixApi& mix() { return loadMixer(); }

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
        mix().HaltChannel(channel_);
    }
    bool playing() const override {
        auto st = st_.lock();
        return st && stoppedAt_ < 0 && owns(*st) && mix().Playing(channel_);
    }
    double volume() const override { return volume_; }
    void setVolume(double v) override {
        volume_ = std::clamp(v, 0.0, 1.0);
        auto st = st_.lock();
        if (st && owns(*st)) mix().Volume(channel_, int(volume_ * MIX_MAX_VOLUME + 0.5));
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
            Mix_Chunk* raw = mix().QuickLoad_RAW(chunk_->abuf + offset, chunk_->alen - offset);
            if (!raw) return std::make_shared<MixChannel>(st_, name_, c, -1, 0);
            ChunkPtr whole = chunk_;
            part = ChunkPtr(raw, [whole](Mix_Chunk* p) { mix().FreeChunk(p); });
        }
        int ch = mix().PlayChannelTimed(-1, part.get(), loops < 0 ? 0 : loops, -1);
        if (ch < 0 || ch >= kChannels) {
            std::fprintf(stderr, "sound %s: cannot play: %s\n", name_.c_str(), SDL_GetError());
            return std::make_shared<MixChannel>(st_, name_, c, -1, 0);
        }
        mix().Volume(ch, MIX_MAX_VOLUME);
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
    MixerBackend(EventLoop& loop, std::string assetsDir, int freq, int bytesPerFrame,
                 std::shared_ptr<SoftLimiter> limiter)
        : st_(std::make_shared<MixState>(loop, std::move(assetsDir))),
          limiter_(std::move(limiter)) {
        st_->freq = freq;
        st_->bytesPerFrame = bytesPerFrame;
    }
    ~MixerBackend() override {
        mix().HaltChannel(-1);
        st_.reset();  // frees every chunk while the mixer is still open
        mix().SetPostMix(nullptr, nullptr);
        limiter_.reset();
        mix().CloseAudio();
        mix().Quit();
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
        } else if (Mix_Chunk* raw = mix().LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1)) {
            chunk = ChunkPtr(raw, [](Mix_Chunk* p) { mix().FreeChunk(p); });
            len = double(raw->alen / st_->bytesPerFrame) * 1000.0 / st_->freq;
        } else {
            std::fprintf(stderr, "sound %s: cannot decode %s: %s\n", name.c_str(), file.c_str(),
                         SDL_GetError());
        }
        auto s = std::make_shared<MixSound>(st_, name, chunk, len);
        st_->sounds.emplace(name, s);
        return s;
    }
    bool silent() const override { return false; }

  private:
    std::shared_ptr<MixState> st_;
    std::shared_ptr<SoftLimiter> limiter_;  // the post-mix hook's, kept until the hook is cleared
};

// ALSA's library prints its own complaints on stderr while SDL probes for a device; on a
// machine without one that is a screenful of noise ahead of our one clear line. Its own switch
// turns that off: the probe runs beside the game, whose own lines must all still get out.
#if defined(__linux__) && !defined(__ANDROID__)
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void quietAlsa() {
#if defined(__linux__) && !defined(__ANDROID__)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL))  // kept open: SDL uses it
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")))
            set(ignoreAlsaError);
#endif
}

}  // namespace

namespace {

// The master volume: 1 dB under full, so the music keeps its loudness and the limiter has
// headroom for the effects on top of it.
constexpr int kMasterVolume = 114;

// The limiter in the post-mix hook, on the device's thread; made before the hook is set and
// freed after it is cleared.
void SDLCALL limitMix(void* limiter, Uint8* stream, int len) {
    static_cast<SoftLimiter*>(limiter)->process(reinterpret_cast<float*>(stream),
                                                size_t(len) / (2 * sizeof(float)), 2);
}

// What an opened device plays at, and the limiter its hook runs.
struct OpenedDevice {
    int freq = 44100;
    int bytesPerFrame = 8;
    std::shared_ptr<SoftLimiter> limiter;
};

// Whether SDL alone can open a device. Only asked where SDL lists none (it cannot list them on
// every system): where it lists one, SDL_mixer opens it directly, once.
bool probeDevice(std::string& why) {
#ifdef __EMSCRIPTEN__  // the page links SDL_mixer in: nothing to spare it from loading
    (void)why;
    return true;
#else
    if (SDL_GetNumAudioDevices(0) > 0) return true;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (probe == 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_CloseAudioDevice(probe);
    return true;
#endif
}

// Opens SDL audio and the mixer; nullopt (after one line on stderr) when no device opens.
// SDL_mixer, and the many codec libraries it brings with it, are loaded only for a device
// that opens.
std::optional<OpenedDevice> openDevice() {
    auto silently = [](const std::string& why) {
        std::fprintf(stderr, "sound: no audio device (%s); playing silently\n", why.c_str());
        return std::nullopt;
    };
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silently(SDL_GetError());
    if (std::string why; !probeDevice(why)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silently(why);
    }
    if (const MixApi& api = loadMixer(); !api.error.empty()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silently(api.error);
    }
    mix().Init(MIX_INIT_OGG);
    if (mix().OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        std::string why = SDL_GetError();
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silently(why);
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    mix().QuerySpec(&freq, &format, &channels);
    mix().AllocateChannels(kChannels);
    if (mix().MasterVolume) mix().MasterVolume(kMasterVolume);
    OpenedDevice opened{freq > 0 ? freq : 44100,
                        std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * channels), nullptr};
    // SDL converts whatever the device takes from the float stereo asked for; the check only
    // keeps the hook from reading any other layout.
    if (format == AUDIO_F32SYS && channels == 2) {
        opened.limiter = std::make_shared<SoftLimiter>(opened.freq);
        mix().SetPostMix(limitMix, opened.limiter.get());
    }
    return opened;
}

std::unique_ptr<SoundBackend> backendFor(const std::optional<OpenedDevice>& device, EventLoop& loop,
                                         const std::string& assetsDir) {
    if (!device) return makeRecordingSoundBackend(loop, assetsDir);
    return std::make_unique<MixerBackend>(loop, assetsDir, device->freq, device->bytesPerFrame,
                                          device->limiter);
}

// The device opened on a thread of its own. Opening takes time that must not come before the
// first frame: on a machine without a sound card SDL spends a tenth of a second shutting its
// audio down again. The game's first sound comes seconds later; anything that asks for the
// backend sooner waits for the opening to end. Only the opening runs on the thread; every
// sound is made and played on the loop's thread, as before.
class DeferredDeviceBackend : public SoundBackend {
  public:
    DeferredDeviceBackend(EventLoop& loop, std::string assetsDir)
        : loop_(loop), assetsDir_(std::move(assetsDir)) {
        opener_ = std::thread([this] {
            opened_ = openDevice();
            SDL_TLSCleanup();  // SDL keeps an error text per thread; this one is not SDL's own
        });
    }
    ~DeferredDeviceBackend() override {
        backend();  // an opened mixer is closed by its backend, here, on this thread
        inner_.reset();
    }
    std::shared_ptr<Sound> load(const std::string& name) override { return backend().load(name); }
    const std::vector<PlaybackRecord>* log() const override { return backend().log(); }
    bool silent() const override { return backend().silent(); }

  private:
    SoundBackend& backend() const {
        if (opener_.joinable()) {
            opener_.join();
            inner_ = backendFor(opened_, loop_, assetsDir_);
        }
        return *inner_;
    }
    EventLoop& loop_;
    std::string assetsDir_;
    std::optional<OpenedDevice> opened_;  // written by the opener, read after joining it
    mutable std::thread opener_;
    mutable std::unique_ptr<SoundBackend> inner_;
};

}  // namespace

std::unique_ptr<SoundBackend> makeDeviceSoundBackend(EventLoop& loop,
                                                     const std::string& assetsDir) {
    return backendFor(openDevice(), loop, assetsDir);
}

std::unique_ptr<SoundBackend> makeDeferredDeviceSoundBackend(EventLoop& loop,
                                                             const std::string& assetsDir) {
#ifdef __EMSCRIPTEN__
    return makeDeviceSoundBackend(loop, assetsDir);  // one thread: the page's
#else
    return std::make_unique<DeferredDeviceBackend>(loop, assetsDir);
#endif
}

}  // namespace rt
