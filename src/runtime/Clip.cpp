#include "runtime/Clip.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace rt {

Clip::Clip(std::vector<std::shared_ptr<Picture>> frames, double fps)
    : frames_(std::move(frames)),
      count_(static_cast<int>(frames_.size())),
      fps_(fps > 0 ? fps : 24) {
    // A new clip plays from its first frame, as the editor's clips do.
    play();
}

struct Clip::Packed {
    int count = 0, width = 0, height = 0;
    // Frame i's runs are [start[i], start[i + 1]): run r is counts[r] pixels of colours[r], in
    // the frame's row-major order (a run may carry on into the next row).
    std::vector<size_t> start;
    std::vector<uint32_t> colours;
    std::vector<uint16_t> counts;
};

std::shared_ptr<const Clip::Packed> Clip::pack(const Picture* strip, int count, int width,
                                               int height) {
    auto p = std::make_shared<Packed>();
    p->count = std::max(count, 0);
    p->width = std::max(width, 0);
    p->height = std::max(height, 0);
    const uint32_t* px = strip ? strip->data() : nullptr;
    int sw = strip ? strip->width() : 0, sh = strip ? strip->height() : 0;
    // Outside the strip the frame is clear, as a copy from it would leave it.
    auto at = [&](int f, int x, int y) {
        int sx = f * p->width + x;
        return (sx < sw && y < sh) ? px[static_cast<size_t>(y) * sw + sx] : 0u;
    };
    // Two passes, the first counting, so the runs are held once at their exact size even
    // while they are made (beside the whole strip, on the decoder's thread).
    auto runs = [&](auto&& emit) {
        for (int f = 0; f < p->count; ++f) {
            uint32_t colour = 0;
            unsigned n = 0;
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x) {
                    uint32_t c = at(f, x, y);
                    if (n > 0 && c == colour && n < UINT16_MAX) {
                        ++n;
                        continue;
                    }
                    if (n > 0) emit(f, colour, n);
                    colour = c;
                    n = 1;
                }
            if (n > 0) emit(f, colour, n);
        }
    };
    size_t total = 0;
    runs([&](int, uint32_t, unsigned) { ++total; });
    p->colours.reserve(total);
    p->counts.reserve(total);
    p->start.assign(static_cast<size_t>(p->count) + 1, 0);
    runs([&](int f, uint32_t c, unsigned n) {
        p->colours.push_back(c);
        p->counts.push_back(static_cast<uint16_t>(n));
        p->start[f + 1] = p->colours.size();
    });
    // A frame without pixels (width or height 0) has no runs: it starts where the last ended.
    for (int f = 1; f <= p->count; ++f) p->start[f] = std::max(p->start[f], p->start[f - 1]);
    return p;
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
    pulse_.remove();
}

void Clip::gotoAndStop(int frame) {
    stop();
    if (count_ > 0) current_ = std::clamp(frame, 1, totalFrames());
}

void Clip::gotoAndPlay(int frame) {
    if (count_ > 0) current_ = std::clamp(frame, 1, totalFrames());
    lastFrameMs_ = -1;
    play();
}

Rect Clip::localBounds() const {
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
                uint32_t* out = shown_->mutableData();
                for (size_t r = p->start[frame - 1]; r < p->start[frame]; ++r)
                    out = std::fill_n(out, p->counts[r], p->colours[r]);
            }
        }
        return shown_;
    }
    if (frames_.empty()) return none;
    return frames_[std::clamp(current_, 1, totalFrames()) - 1];
}

const std::shared_ptr<Picture>& Clip::shownPicture() const {
    static const std::shared_ptr<Picture> none;
    if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return none;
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
        current_ = current_ >= totalFrames() ? 1 : current_ + 1;
        if (onFrame) {
            auto life = lifeToken();
            auto fn = onFrame;  // the callback may replace itself or destroy the clip
            fn();
            if (life.expired()) return;
        }
    }
}

}  // namespace rt
