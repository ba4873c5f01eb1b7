#pragma once
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "runtime/DisplayObject.hpp"
#include "runtime/Picture.hpp"

namespace rt {

// An animated clip: a strip of frames played at its own frame rate on the display's frame
// pulse. Frames are numbered from 1, like the editor that made them.
class Clip : public DisplayObject {
  public:
    Clip(std::vector<std::shared_ptr<Picture>> frames, double fps);
    // A clip of count frames, each width x height, cut from one horizontal strip (frame i at
    // (i * width, 0)); a strip that could not be read gives transparent frames. The strip may
    // still be being decoded: the clip lays out and plays at once, and draws nothing until it
    // is there. Only the frame on show is cut out, into one picture the clip reuses, so the
    // frames are never held twice (nor uploaded to the GPU one texture each).
    Clip(int count, int width, int height, double fps,
         std::shared_future<std::shared_ptr<Picture>> strip);

    int currentFrame() const { return current_; }
    int totalFrames() const { return count_; }
    double frameRate() const { return fps_; }
    bool isPlaying() const { return playing_; }
    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    // Called each time a new frame is shown while playing (after it is shown).
    std::function<void()> onFrame;

    Rect localBounds() const override;
    // The current frame's picture (waiting for the frames if they are still being decoded).
    // A clip cut from a strip shows every frame through the same picture, rewritten when the
    // frame changes: keep a copy, not this picture, to hold on to one frame.
    const std::shared_ptr<Picture>& currentPicture() const;
    // The same for drawing: nothing while the frames are still being decoded.
    const std::shared_ptr<Picture>& shownPicture() const;

  private:
    void pulse(double nowMs);
    void settle() const;
    bool fromStrip() const { return bool(shown_); }
    mutable std::vector<std::shared_ptr<Picture>> frames_;
    // A strip clip: the strip (while decoding, its future), and the picture showing frame
    // shownFrame_ of it.
    mutable std::shared_future<std::shared_ptr<Picture>> pending_;
    mutable std::shared_ptr<Picture> strip_;
    std::shared_ptr<Picture> shown_;
    mutable int shownFrame_ = 0;
    int count_ = 0;
    double frameW_ = 0, frameH_ = 0;
    double fps_;
    int current_ = 1;
    bool playing_ = false;
    double lastFrameMs_ = -1;
    Connection pulse_;
};

}  // namespace rt
