#pragma once
#include <functional>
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

    int currentFrame() const { return current_; }
    int totalFrames() const { return static_cast<int>(frames_.size()); }
    double frameRate() const { return fps_; }
    bool isPlaying() const { return playing_; }
    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    // Called each time a new frame is shown while playing (after it is shown).
    std::function<void()> onFrame;

    Rect localBounds() const override;
    const std::shared_ptr<Picture>& currentPicture() const;

private:
    void pulse(double nowMs);
    std::vector<std::shared_ptr<Picture>> frames_;
    double fps_;
    int current_ = 1;
    bool playing_ = false;
    double lastFrameMs_ = -1;
    Connection pulse_;
};

}  // namespace rt
