#pragma once
// The mixed output's soft limiter: the mixer sums its channels in floating point and hands the
// sum here before it reaches the device, so a crash's burst on top of the music is brought
// under the ceiling smoothly instead of being cut flat at full scale (a crackle).
//
// One gain for all channels of a frame (the stereo image stays put). Levels up to the
// threshold pass untouched; above it a soft knee bends the level toward the ceiling, which it
// approaches and never reaches. The gain drops at once (no sample ever passes over the knee)
// and recovers over the release time. A sample that is not a number plays as silence.

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace rt {

class SoftLimiter {
  public:
    static constexpr float kThreshold = 0.6f;  // -4.4 dBFS: anything quieter is left alone
    static constexpr float kCeiling = 0.88f;   // -1.1 dBFS
    static constexpr double kReleaseMs = 80;

    explicit SoftLimiter(int sampleRate)
        : release_(1.0 - std::exp(-1000.0 / (kReleaseMs * std::max(sampleRate, 1)))) {}

    // The level the knee gives a frame whose loudest sample is `peak` (0 or more).
    static double knee(double peak) {
        if (peak <= kThreshold) return peak;
        constexpr double room = double(kCeiling) - kThreshold;
        return std::min(double(kCeiling),
                        kThreshold + room * std::tanh((peak - kThreshold) / room));
    }

    // Limits interleaved frames of `channels` samples in place.
    void process(float* samples, size_t frames, int channels) {
        for (size_t f = 0; f < frames; ++f) {
            float* frame = samples + f * size_t(channels);
            float peak = 0;
            for (int c = 0; c < channels; ++c) {
                if (!std::isfinite(frame[c])) frame[c] = 0;
                peak = std::max(peak, std::fabs(frame[c]));
            }
            double want = peak > kThreshold ? knee(peak) / peak : 1.0;
            gain_ = want < gain_ ? want : gain_ + (want - gain_) * release_;
            if (gain_ > 0.9999) gain_ = 1.0;  // recovered: quiet frames pass exactly
            if (gain_ < 1.0)
                for (int c = 0; c < channels; ++c) frame[c] = float(frame[c] * gain_);
        }
    }

    double gain() const { return gain_; }

  private:
    double release_;  // the share of the way back to full gain made in one frame
    double gain_ = 1.0;
};

}  // namespace rt
