#pragma once
// When a window presents. The display shows a frame every period; the pacer lays a grid of
// those display frames over the loop's clock, in phase with the loop's frame pulse, and lets a
// frame be drawn when the stage changed (or the window needs one: an expose, a resize, a lost
// device) and no frame was presented yet in the display frame of now. So every change reaches
// the screen at the first display frame after it, at most one present goes into each display
// frame, and nothing is drawn while nothing changes.
//
// A frame that took longer than its display frame is followed at once: the display frames it
// ran over are dropped from the schedule, never waited out. Game time does not depend on any
// of this; the loop's ticks keep their own fixed times.

#include <cstdint>

namespace rt {

class FramePacer {
  public:
    // periodMs: the display's frame period; phaseMs: any time on the grid (a frame pulse).
    explicit FramePacer(double periodMs = 1000.0 / 60.0, double phaseMs = 0);

    double period() const { return period_; }
    // A new period (another display); the phase stays.
    void setPeriod(double periodMs);
    void setPhase(double phaseMs) { phase_ = phaseMs; }

    // The window needs a frame whatever the stage did (exposed, resized, restored, focused,
    // textures lost).
    void invalidate() { forced_ = true; }
    bool invalidated() const { return forced_; }

    // Whether to draw and present a frame now.
    bool due(double nowMs, bool stageChanged) const {
        return (stageChanged || forced_) && nowMs >= nextSlot_;
    }
    // The earliest time the next frame may be drawn (in the past: at once).
    double nextSlot() const { return nextSlot_; }
    // How long the loop may sleep from now: until the next slot when a frame is wanted, else
    // until untilDueMs (the next timer, tick or pulse), whichever comes first.
    double waitMs(double nowMs, bool stageChanged, double untilDueMs) const;

    // A frame was drawn from startMs and presented by endMs.
    void presented(double startMs, double endMs);

    // The start of the display frame that holds t.
    double slotStart(double t) const;

    uint64_t presents() const { return presents_; }
    // Frames that ran past the end of the display frame they started in.
    uint64_t lateFrames() const { return late_; }

  private:
    double period_;
    double phase_;
    double nextSlot_ = -1e300;
    bool forced_ = true;  // the first frame
    uint64_t presents_ = 0, late_ = 0;
};

}  // namespace rt
