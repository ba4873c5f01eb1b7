#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "runtime/DisplayObject.hpp"
#include "runtime/Picture.hpp"
#include "runtime/Scoped.hpp"

namespace rt {

// An animated clip: a strip of frames played at its own frame rate on the display's frame
// pulse. Frames are numbered from 1, like the editor that made them.
class Clip : public DisplayObject {
  public:
    Clip(std::vector<std::shared_ptr<Picture>> frames, double fps);
    // A strip's frames, each kept as runs of equal pixels: clip art is mostly clear or flat,
    // so this holds a fraction of the strip's pixels.
    struct Packed;
    // Packs count frames of width x height from a horizontal strip (frame i at (i * width, 0));
    // without a strip (art that could not be read) the frames are transparent.
    static std::shared_ptr<const Packed> pack(const Picture* strip, int count, int width,
                                              int height);
    // The same a row at a time, from a decoder that reads the strip row by row: a long strip
    // is then never held whole, only its runs.
    class Packer {
      public:
        Packer(int count, int width, int height);
        ~Packer();
        Packer(const Packer&) = delete;
        Packer& operator=(const Packer&) = delete;
        // The strip's next row (the first call gives row 0), stripWidth pixels; rows past the
        // frames' height are ignored.
        void row(const uint32_t* px, int stripWidth);
        // The packed frames; the rows not given are clear. Call once.
        std::shared_ptr<const Packed> finish();

      private:
        struct Run {
            uint32_t colour = 0;
            unsigned n = 0;
        };
        std::shared_ptr<Packed> packed_;
        std::vector<Run> open_;  // each frame's run still growing
        int nextRow_ = 0;
    };
    // A clip of count frames, each width x height, from packed frames that may still be being
    // made (on a decoder's thread): the clip lays out and plays at once, and draws nothing until
    // they are there. Only the frame on show is unpacked, into one picture the clip reuses, so
    // the frames are never held whole (nor uploaded to the GPU one texture each).
    Clip(int count, int width, int height, double fps,
         std::shared_future<std::shared_ptr<const Packed>> frames);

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
    // A packed clip: its frames (while they are made, their future), and the picture showing
    // frame shownFrame_ of them.
    mutable std::shared_future<std::shared_ptr<const Packed>> pending_;
    mutable std::shared_ptr<const Packed> packed_;
    std::shared_ptr<Picture> shown_;
    mutable int shownFrame_ = 0;
    int count_ = 0;
    double frameW_ = 0, frameH_ = 0;
    double fps_;
    int current_ = 1;
    bool playing_ = false;
    double lastFrameMs_ = -1;
    ScopedConnection pulse_;
};

}  // namespace rt
