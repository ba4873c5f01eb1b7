// The silent backend: no device, the same semantics. Positions follow the loop clock and every
// playback is logged, so tests and the headless driver can see what the game played.

#include <cstdint>
#include <cstdio>
#include <map>
#include <system_error>
#include <vector>

#include "runtime/AssetFile.hpp"
#include "runtime/EventLoop.hpp"
#include "runtime/Sound.hpp"
#include "runtime/SoundInternal.hpp"

namespace fs = std::filesystem;

namespace rt {

namespace sound_detail {

fs::path findSoundFile(const std::string& assetsDir, const std::string& name) {
    if (name.empty()) return {};
    fs::path n(name);
    if (n.is_absolute() || n.has_root_name()) return {};
    for (const auto& part : n)
        if (part == "..") return {};
    for (const char* ext : {".ogg", ".wav"}) {
        fs::path f = fs::path(assetsDir) / (name + ext);
        if (asset::exists(f.string())) return f;
    }
    return {};
}

namespace {
// Reads four bytes, lowest first: 01 02 00 00 gives 513. The caller must make sure that four bytes
// are there. The top byte is widened to unsigned before its shift so that it can't run into an
// int's sign bit.
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// Walks the chunks until "data" and divides its size by the byte rate from "fmt ", which must come
// first, or the result is 0. For example, 88200 bytes at 176400 bytes a second last 500 ms.
double wavLengthMs(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return 0;
    uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        std::string id(b.begin() + pos, b.begin() + pos + 4);
        uint64_t size = le32(&b[pos + 4]);
        if (id == "fmt " && pos + 8 + 12 <= b.size()) byteRate = le32(&b[pos + 8 + 8]);
        if (id == "data") {
            // A cut-off file may declare more data than it holds, so only the bytes present count.
            size = std::min<uint64_t>(size, b.size() - (pos + 8));
            return byteRate ? double(size) * 1000.0 / byteRate : 0;
        }
        // Chunks are padded to an even size: one of 5 bytes moves pos on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return 0;
}

double oggLengthMs(const std::vector<uint8_t>& b) {
    // Sample rate from the Vorbis identification header, sample count from the last page.
    static const std::string ident = "\x01vorbis";
    auto it = std::search(b.begin(), b.end(), ident.begin(), ident.end());
    // The rate lies 12 bytes after the start of the match and takes 4, hence the 16 bytes
    // required.
    if (it == b.end() || size_t(b.end() - it) < 16) return 0;
    uint32_t rate = le32(&*(it + 12));
    if (!rate) return 0;
    // Searches backwards, so the first hit is the last page. The start leaves room for the 14
    // bytes read from i on, and a shorter buffer skips the loop.
    for (size_t i = b.size() >= 14 ? b.size() - 14 : 0; i-- > 0;) {
        if (b[i] == 'O' && b[i + 1] == 'g' && b[i + 2] == 'g' && b[i + 3] == 'S') {
            // The granule is a 64-bit sample count, low half first; 88200 at a rate of 44100 gives
            // 2000 ms.
            uint64_t granule = le32(&b[i + 6]) | (uint64_t(le32(&b[i + 10])) << 32);
            return double(granule) * 1000.0 / rate;
        }
    }
    return 0;
}
}  // namespace

double fileLengthMs(const fs::path& file) {
    // A sound of ours is a few megabytes at most; a larger file is not read whole.
    auto b = asset::readAll(file.string(), 64u << 20);
    if (!b) return 0;
    return file.extension() == ".ogg" ? oggLengthMs(*b) : wavLengthMs(*b);
}

}  // namespace sound_detail

namespace {

using sound_detail::PlayClock;

// Owned by the backend; sounds and channels hold weak pointers. As the map owns the sounds, a
// strong pointer back from them would form a cycle and nothing would be freed.
struct RecState {
    EventLoop& loop;
    std::string assetsDir;
    std::vector<PlaybackRecord> log;
    std::map<std::string, std::shared_ptr<Sound>> sounds;
    explicit RecState(EventLoop& l, std::string dir) : loop(l), assetsDir(std::move(dir)) {}
};

class SilentChannel : public SoundChannel {
  public:
    SilentChannel(std::weak_ptr<RecState> st, std::string name, PlayClock clock, size_t index)
        : st_(std::move(st)),
          name_(std::move(name)),
          clock_(clock),
          index_(index),
          lastNow_(clock.startedAt) {}
    // After a stop the position is computed for the moment of the stop, so it stays frozen.
    double position() const override {
        if (stoppedAt_ >= 0) return clock_.positionAt(stoppedAt_);
        return clock_.positionAt(now());
    }
    void stop() override {
        // A second stop must not overwrite the time of the first in the log.
        if (stoppedAt_ >= 0) return;
        double t = now();
        if (clock_.endedBy(t)) return;  // it ended by itself already; nothing to stop
        stoppedAt_ = t;
        if (auto st = st_.lock()) {
            // Found by index, since the log may move its records as it grows; it only gets
            // appended to, so the index stays right.
            st->log[index_].stopped = true;
            st->log[index_].stoppedAt = t;
        }
    }
    bool playing() const override { return stoppedAt_ < 0 && !clock_.endedBy(now()); }
    double volume() const override { return volume_; }
    void setVolume(double v) override { volume_ = std::clamp(v, 0.0, 1.0); }
    const std::string& name() const override { return name_; }

  private:
    // Once the backend is gone its clock is gone too: time stands still where it was.
    double now() const {
        // Each reading is kept for use after the backend has gone; if there was none, the start
        // time stands in.
        if (auto st = st_.lock()) lastNow_ = st->loop.now();
        return lastNow_;
    }
    std::weak_ptr<RecState> st_;
    std::string name_;
    PlayClock clock_;
    size_t index_;
    double stoppedAt_ = -1;
    double volume_ = 1;
    mutable double lastNow_;
};

class SilentSound : public Sound {
  public:
    SilentSound(std::shared_ptr<RecState> st, std::string name, double lengthMs)
        : st_(std::move(st)), name_(std::move(name)), length_(lengthMs) {}
    const std::string& name() const override { return name_; }
    double lengthMs() const override { return length_; }
    std::shared_ptr<SoundChannel> play(double startMs, int loops) override {
        auto st = st_.lock();
        PlayClock c{length_, startMs, loops, st ? st->loop.now() : 0};
        // Without the backend nothing is logged, and index 0 is never used because the channel's
        // own lock fails as well.
        if (!st) return std::make_shared<SilentChannel>(std::weak_ptr<RecState>(), name_, c, 0);
        PlaybackRecord r;
        r.name = name_;
        r.startMs = startMs;
        r.loops = loops;
        r.startedAt = c.startedAt;
        // The planned end, which a later stop leaves unchanged: 1000 ms from 200 with 2 loops,
        // started at 50, ends at 50 + 800 * 3 = 2450.
        r.endsAt = c.endsAt();
        st->log.push_back(r);
        return std::make_shared<SilentChannel>(st, name_, c, st->log.size() - 1);
    }

  private:
    std::weak_ptr<RecState> st_;
    std::string name_;
    double length_;
};

class RecordingBackend : public SoundBackend {
  public:
    RecordingBackend(EventLoop& loop, std::string assetsDir)
        : st_(std::make_shared<RecState>(loop, std::move(assetsDir))) {}
    std::shared_ptr<Sound> load(const std::string& name) override {
        auto it = st_->sounds.find(name);
        if (it != st_->sounds.end()) return it->second;
        auto file = sound_detail::findSoundFile(st_->assetsDir, name);
        double len = 0;
        if (file.empty())
            std::fprintf(stderr, "missing sound: %s (no %s.ogg or %s.wav in %s)\n", name.c_str(),
                         name.c_str(), name.c_str(), st_->assetsDir.c_str());
        else
            len = sound_detail::fileLengthMs(file);
        auto s = std::make_shared<SilentSound>(st_, name, len);
        // Missing sounds are kept too, with length 0, so the message appears once per name and the
        // folder isn't searched again.
        st_->sounds.emplace(name, s);
        return s;
    }
    // Points at the live log: later playbacks show up in it, and it is valid only as long as the
    // backend.
    const std::vector<PlaybackRecord>* log() const override { return &st_->log; }
    bool silent() const override { return true; }

  private:
    std::shared_ptr<RecState> st_;
};

}  // namespace

// The loop is kept by reference and must outlive the backend's use of it.
std::unique_ptr<SoundBackend> makeRecordingSoundBackend(EventLoop& loop,
                                                        const std::string& assetsDir) {
    return std::make_unique<RecordingBackend>(loop, assetsDir);
}

}  // namespace rt
