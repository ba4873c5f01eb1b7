#include "runtime/Clip.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace rt {

Clip::Clip(std::vector<std::shared_ptr<Picture>> frames, double fps)
    : frames_(std::move(frames)),
      count_(static_cast<int>(frames_.size())),
      fps_(fps > 0 ? fps : 24) {
    // A new clip plays from its first frame, as the editor's clips do.
    play();
}

Clip::Clip(int count, int width, int height, double fps,
           std::shared_future<std::shared_ptr<Picture>> strip)
    : pending_(std::move(strip)),
      shown_(Picture::create(std::max(width, 0), std::max(height, 0), true)),
      count_(std::max(count, 0)),
      frameW_(std::max(width, 0)),
      frameH_(std::max(height, 0)),
      fps_(fps > 0 ? fps : 24) {
    play();
}

void Clip::settle() const {
    if (!pending_.valid()) return;
    strip_ = pending_.get();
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
            // Every pixel is replaced, alpha included; a missing strip leaves the frame clear.
            if (strip_)
                shown_->copyPixels(*strip_, Rect{(frame - 1) * frameW_, 0, frameW_, frameH_},
                                   Point{0, 0});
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
