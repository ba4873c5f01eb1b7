#include "runtime/FramePacer.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
double sanePeriod(double ms) { return std::isfinite(ms) && ms >= 1.0 ? ms : 1000.0 / 60.0; }
}  // namespace

FramePacer::FramePacer(double periodMs, double phaseMs)
    : period_(sanePeriod(periodMs)), phase_(std::isfinite(phaseMs) ? phaseMs : 0) {}

void FramePacer::setPeriod(double periodMs) { period_ = sanePeriod(periodMs); }

double FramePacer::slotStart(double t) const {
    // A hair of slack, so a pulse that lands on the grid point opens its own display frame
    // even after rounding.
    double k = std::floor((t - phase_ + 1e-6) / period_);
    return phase_ + k * period_;
}

double FramePacer::waitMs(double nowMs, bool stageChanged, double untilDueMs) const {
    double wait = std::max(0.0, untilDueMs);
    if (stageChanged || forced_) wait = std::min(wait, std::max(0.0, nextSlot_ - nowMs));
    return wait;
}

void FramePacer::presented(double startMs, double endMs) {
    ++presents_;
    forced_ = false;
    nextSlot_ = slotStart(startMs) + period_;
    // Ran over: the next frame may start at once (nextSlot_ is already past), and the display
    // frames it ran over are simply gone; no further wait is added.
    if (endMs > nextSlot_) ++late_;
}

}  // namespace rt
