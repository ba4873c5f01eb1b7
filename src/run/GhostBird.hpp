#pragma once
// The ghost: the level's best run flown again beside the player, tick by tick, as the hero's
// own pictures at reduced alpha. It sits in the hero's layer behind the hero (above the
// ground), takes no input, touches nothing, makes no sound and draws nothing from the random
// source. Where its run ended it vanishes in a small puff; when the player's run ends first it
// fades out.

#include <memory>

#include "art/BitmapSquare.hpp"
#include "run/RunRecorder.hpp"
#include "runtime/DisplayObject.hpp"

class GhostBird : public rt::Container {
  public:
    static constexpr double kAlpha = 0.45;

    explicit GhostBird(replay::GhostPath path);
    ~GhostBird() override;

    // One running tick of the player's run: shows the ghost's frame of the same tick, placed
    // against the player's scroll (cameraX, stage pixels along the level).
    void step(double cameraX);
    // The player's run has ended: the ghost fades out where it is.
    void fadeOut();

    // Read-outs: the frame shown next, and whether the ghost still flies.
    size_t index() const { return index_; }
    bool flying() const { return flying_; }
    const replay::GhostPath& path() const { return path_; }

  private:
    void puff();
    replay::GhostPath path_;
    std::shared_ptr<BitmapSquare> body_;
    size_t index_ = 0;
    bool flying_ = true;
};

using GhostBirdPtr = std::shared_ptr<GhostBird>;
