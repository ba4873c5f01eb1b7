#include "runtime/Clip.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace rt {

// frames_ is declared before count_, so it is already filled when its size is read here.
Clip::Clip(std::vector<std::shared_ptr<Picture>> frames, double fps)
    : frames_(std::move(frames)),
      count_(static_cast<int>(frames_.size())),
      fps_(fps > 0 ? fps : 24) {
    // A new clip plays from its first frame, as the editor's clips do.
    play();
}

struct Clip::Packed {
    int count = 0, width = 0, height = 0;
    // Each frame as runs: run r is counts[r] pixels of colours[r], in the frame's row-major
    // order (a run may carry on into the next row).
    struct Frame {
        std::vector<uint32_t> colours;
        std::vector<uint16_t> counts;
    };
    std::vector<Frame> frames;
};

Clip::Packer::Packer(int count, int width, int height) : packed_(std::make_shared<Packed>()) {
    packed_->count = std::max(count, 0);
    packed_->width = std::max(width, 0);
    packed_->height = std::max(height, 0);
    packed_->frames.resize(static_cast<size_t>(packed_->count));
    open_.resize(packed_->frames.size());
}

Clip::Packer::~Packer() = default;

void Clip::Packer::row(const uint32_t* px, int stripWidth) {
    if (!packed_ || nextRow_ >= packed_->height) return;
    ++nextRow_;
    int fw = packed_->width;
    for (size_t f = 0; f < packed_->frames.size(); ++f) {
        Run& run = open_[f];
        Packed::Frame& frame = packed_->frames[f];
        // Frames lie side by side, so one strip row feeds every frame: at width 10, the frame at
        // index 2 reads pixels 20 to 29.
        int x0 = static_cast<int>(f) * fw;
        for (int x = 0; x < fw; ++x) {
            // Outside the strip the frame is clear, as a copy from it would leave it.
            uint32_t c = (px && x0 + x < stripWidth) ? px[x0 + x] : 0u;
            // Counts are stored in 16 bits, so a run closes at 65535: 70000 equal pixels become
            // runs of 65535 and 4465.
            if (run.n > 0 && c == run.colour && run.n < UINT16_MAX) {
                ++run.n;
                continue;
            }
            if (run.n > 0) {
                frame.colours.push_back(run.colour);
                frame.counts.push_back(static_cast<uint16_t>(run.n));
            }
            run = Run{c, 1};
        }
    }
}

std::shared_ptr<const Clip::Packed> Clip::Packer::finish() {
    if (!packed_) return nullptr;
    while (nextRow_ < packed_->height) row(nullptr, 0);
    for (size_t f = 0; f < packed_->frames.size(); ++f) {
        Packed::Frame& frame = packed_->frames[f];
        // row() stores a run when the next one starts, so each frame's last run is still open
        // here.
        if (open_[f].n > 0) {
            frame.colours.push_back(open_[f].colour);
            frame.counts.push_back(static_cast<uint16_t>(open_[f].n));
        }
        // Held at their exact size from here on.
        frame.colours.shrink_to_fit();
        frame.counts.shrink_to_fit();
    }
    open_.clear();
    // The move leaves packed_ null, which makes any later row() or finish() return at once.
    return std::move(packed_);
}

std::shared_ptr<const Clip::Packed> Clip::pack(const Picture* strip, int count, int width,
                                               int height) {
    Packer packer(count, width, height);
    int sw = strip ? strip->width() : 0, sh = strip ? strip->height() : 0;
    for (int y = 0; y < std::min(sh, std::max(height, 0)); ++y)
        packer.row(strip->data() + static_cast<size_t>(y) * sw, sw);
    return packer.finish();
}

Clip::Clip(int count, int width, int height, double fps,
           std::shared_future<std::shared_ptr<const Packed>> frames)
    : pending_(std::move(frames)),
      shown_(Picture::create(std::max(width, 0), std::max(height, 0), true)),
      count_(std::max(count, 0)),
      frameW_(std::max(width, 0)),
      frameH_(std::max(height, 0)),
      fps_(fps > 0 ? fps : 24) {
    play();
}

// Blocks until the packed frames are ready, then drops the future so that later calls return
// immediately.
void Clip::settle() const {
    if (!pending_.valid()) return;
    packed_ = pending_.get();
    pending_ = {};
}

void Clip::play() {
    if (playing_) return;
    playing_ = true;
    lastFrameMs_ = -1;
    pulse_ = on<FrameEvent>(events::ENTER_FRAME, [this](FrameEvent& e) { pulse(e.nowMs); });
}

void Clip::stop() {
    playing_ = false;
    // A stopped clip stays where it is, still held: its pulse ends now, not with it.
    pulse_.remove();
}

void Clip::gotoAndStop(int frame) {
    stop();
    if (count_ > 0) setDrawn(current_, std::clamp(frame, 1, totalFrames()));
}

void Clip::gotoAndPlay(int frame) {
    if (count_ > 0) setDrawn(current_, std::clamp(frame, 1, totalFrames()));
    lastFrameMs_ = -1;
    play();
}

Rect Clip::localBounds() const {
    // Uses the size given at construction, so layout never waits for the decoder.
    if (fromStrip()) return {0, 0, frameW_, frameH_};
    auto& p = currentPicture();
    if (!p || p->disposed()) return {};
    return p->rect();
}

const std::shared_ptr<Picture>& Clip::currentPicture() const {
    static const std::shared_ptr<Picture> none;
    settle();
    if (fromStrip()) {
        if (count_ == 0) return none;
        int frame = std::clamp(current_, 1, totalFrames());
        if (frame != shownFrame_) {
            shownFrame_ = frame;
            // Every pixel is replaced, alpha included.
            const Packed* p = packed_.get();
            if (p && frame <= p->count && p->width == shown_->width() &&
                p->height == shown_->height()) {
                QuietChanges quiet;  // counted when the frame number changed
                uint32_t* out = shown_->mutableData();
                const Packed::Frame& runs = p->frames[static_cast<size_t>(frame - 1)];
                for (size_t r = 0; r < runs.colours.size(); ++r)
                    out = std::fill_n(out, runs.counts[r], runs.colours[r]);
            }
        }
        return shown_;
    }
    if (frames_.empty()) return none;
    return frames_[std::clamp(current_, 1, totalFrames()) - 1];
}

const std::shared_ptr<Picture>& Clip::shownPicture() const {
    static const std::shared_ptr<Picture> none;
    if (pending_.valid() &&
        pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        noteDrawIncomplete();  // drawn again once the frames are there
        return none;
    }
    return currentPicture();
}

void Clip::pulse(double nowMs) {
    if (!playing_ || count_ == 0) return;
    if (lastFrameMs_ < 0) {
        lastFrameMs_ = nowMs;
        return;
    }
    double period = 1000.0 / fps_;
    // Long gaps (a stall, focus loss) do not replay every missed frame.
    if (nowMs - lastFrameMs_ > period * totalFrames()) lastFrameMs_ = nowMs - period;
    while (playing_ && nowMs - lastFrameMs_ >= period - 1e-6) {
        lastFrameMs_ += period;
        setDrawn(current_, current_ >= totalFrames() ? 1 : current_ + 1);
        if (onFrame) {
            auto life = lifeToken();
            auto fn = onFrame;  // the callback may replace itself or destroy the clip
            fn();
            if (life.expired()) return;
        }
    }
}

}  // namespace rt
