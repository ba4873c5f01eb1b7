// The mix's soft limiter: quiet sound passes exactly, loud sound stays under the ceiling with
// one gain for both channels, the gain comes back after a burst, and garbage plays as silence.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/SoundLimiter.hpp"

using rt::SoftLimiter;

namespace {
constexpr int kRate = 44100;

// Stereo frames of a sine at `amp` on the left and `amp * rightShare` on the right.
std::vector<float> sine(double amp, double seconds, double rightShare = 1) {
    std::vector<float> out;
    int n = int(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        float v = float(amp * std::sin(2 * M_PI * 440 * i / kRate));
        out.push_back(v);
        out.push_back(float(v * rightShare));
    }
    return out;
}

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}
}  // namespace

TEST(SoftLimiter, QuietSoundPassesExactly) {
    SoftLimiter lim(kRate);
    auto in = sine(SoftLimiter::kThreshold, 0.2);
    auto out = in;
    lim.process(out.data(), out.size() / 2, 2);
    EXPECT_EQ(out, in);
}

TEST(SoftLimiter, LoudSoundStaysUnderTheCeilingWithOneGain) {
    for (double amp : {0.7, 1.0, 1.5, 4.0, 100.0}) {
        SCOPED_TRACE(amp);
        SoftLimiter lim(kRate);
        auto s = sine(amp, 0.2, 0.5);
        lim.process(s.data(), s.size() / 2, 2);
        EXPECT_LE(peakOf(s), SoftLimiter::kCeiling);
        EXPECT_GT(peakOf(s), SoftLimiter::kThreshold);  // bent, not squashed to silence
        for (size_t i = 0; i < s.size(); i += 2)
            ASSERT_NEAR(s[i + 1], s[i] * 0.5f, 1e-6f);  // the balance is kept
    }
}

TEST(SoftLimiter, TheGainComesBackAfterABurst) {
    SoftLimiter lim(kRate);
    auto burst = sine(2.0, 0.05);
    lim.process(burst.data(), burst.size() / 2, 2);
    EXPECT_LT(lim.gain(), 0.5);
    auto quiet = sine(0.3, 0.1);
    lim.process(quiet.data(), quiet.size() / 2, 2);
    EXPECT_GT(lim.gain(), 0.6);  // partway back after a little more than one release time
    auto rest = sine(0.3, 1.0);
    auto restIn = rest;
    lim.process(rest.data(), rest.size() / 2, 2);
    EXPECT_EQ(lim.gain(), 1.0);
    EXPECT_EQ(std::vector<float>(rest.end() - 200, rest.end()),
              std::vector<float>(restIn.end() - 200, restIn.end()));
}

TEST(SoftLimiter, ANonNumberPlaysAsSilence) {
    SoftLimiter lim(kRate);
    float s[6] = {std::numeric_limits<float>::quiet_NaN(),
                  0.1f,
                  std::numeric_limits<float>::infinity(),
                  -0.2f,
                  0.3f,
                  0.3f};
    lim.process(s, 3, 2);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(s[2], 0.0f);
    EXPECT_EQ(s[3], -0.2f);
    EXPECT_EQ(s[4], 0.3f);
    EXPECT_EQ(lim.gain(), 1.0);
}
