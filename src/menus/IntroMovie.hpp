#pragma once
// The base of the maker's intro clip: it plays to its last frame, stops there and, when an end
// callback is set, fades out and then calls it. It holds the editor-made clip it is given.

#include <functional>
#include <memory>

#include "runtime/Clip.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"

class IntroMovie : public rt::Container {
  public:
    explicit IntroMovie(std::shared_ptr<rt::Clip> clip);
    ~IntroMovie() override;

    // The frame on which the clip ends, counted from 0.
    int lastFrame() const { return lastFrame_; }
    // The frame shown now, counted from 0.
    int frame() const { return clip_ ? clip_->currentFrame() - 1 : 0; }
    const std::shared_ptr<rt::Clip>& clip() const { return clip_; }

    // Called once the fade-out after the last frame is done.
    void setEndFor(std::function<void()> fn) { endFor_ = std::move(fn); }
    double showDelay = 0;
    double showDown = 1;

    // Stops the clip where it stands, and its fade-out if one runs.
    void stop();

  private:
    void lastFrameAction();
    void removed();

    std::shared_ptr<rt::Clip> clip_;
    int lastFrame_ = 0;
    std::function<void()> endFor_;
    rt::ScopedConnection removed_, emptyClip_;
};
