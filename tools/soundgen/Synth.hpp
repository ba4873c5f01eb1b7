#pragma once
// The little synthesiser behind every game sound: oscillators, envelopes, noise and filters.
// Everything is deterministic so a rebuild produces byte-identical files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

using Buffer = std::vector<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// xorshift32: tiny, fast and identical on every platform (std distributions are not).
class Noise {
  public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    double uniform() {  // [0, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_ / 4294967296.0;
    }
    double bipolar() { return uniform() * 2.0 - 1.0; }

  private:
    uint32_t s_;
};

enum class Wave { Sine, Triangle, Saw, Pulse };

// Band-limited step correction; keeps square and saw edges from aliasing into whistles at 22 kHz.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Osc {
  public:
    explicit Osc(Wave wave, double duty = 0.5, double phase = 0.0)
        : wave_(wave), duty_(duty), phase_(phase) {}

    double next(double hz, double rate) {
        const double dt = std::min(hz / rate, 0.5);
        const double t = phase_;
        double v = 0.0;
        switch (wave_) {
            case Wave::Sine:
                v = std::sin(kTwoPi * t);
                break;
            case Wave::Triangle:  // starts at 0 rising, so a note begins without a step
                v = t < 0.25 ? 4.0 * t : (t < 0.75 ? 2.0 - 4.0 * t : 4.0 * t - 4.0);
                break;
            case Wave::Saw:
                v = 2.0 * t - 1.0 - polyBlep(t, dt);
                break;
            case Wave::Pulse: {
                v = t < duty_ ? 1.0 : -1.0;
                v += polyBlep(t, dt);
                double t2 = t + 1.0 - duty_;
                t2 -= std::floor(t2);
                v -= polyBlep(t2, dt);
                v -= 2.0 * duty_ - 1.0;  // a narrow pulse is lopsided; centre it
                break;
            }
        }
        phase_ += dt;
        phase_ -= std::floor(phase_);
        return v;
    }

  private:
    Wave wave_;
    double duty_;
    double phase_;
};

// Attack/decay/sustain/release; the decay is exponential (natural pluck), the release linear so
// every note reaches exact silence.
struct Adsr {
    double a = 0.005, d = 0.1, s = 0.7, r = 0.05;

    double held(double t) const {
        if (t < a) return t / a;
        return s + (1.0 - s) * std::exp(-(t - a) / std::max(d, 1e-6));
    }
    double at(double t, double gate) const {
        if (t < gate) return held(t);
        const double rt = t - gate;
        if (rt >= r) return 0.0;
        return held(gate) * (1.0 - rt / r);
    }
};

// Exponential decay with a short linear attack, for percussion and effects.
inline double pluck(double t, double attack, double tau) {
    if (t < 0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

class OnePoleLP {
  public:
    OnePoleLP() = default;
    OnePoleLP(double cutoff, double rate) { set(cutoff, rate); }
    void set(double cutoff, double rate) { a_ = 1.0 - std::exp(-kTwoPi * cutoff / rate); }
    double process(double x) { return z_ += a_ * (x - z_); }

  private:
    double a_ = 1.0;
    double z_ = 0.0;
};

// Removes DC (and sub-audio rumble) with a first-order high-pass.
class DcBlocker {
  public:
    explicit DcBlocker(double r = 0.999) : r_(r) {}
    double process(double x) {
        const double y = x - x1_ + r_ * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

  private:
    double r_, x1_ = 0.0, y1_ = 0.0;
};

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps, which the
// whooshes rely on.
class Svf {
  public:
    struct Out {
        double low, band, high;
    };
    Out process(double x, double cutoff, double q, double rate) {
        const double g = std::tan(kPi * std::min(cutoff, rate * 0.45) / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }

  private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

inline double peakOf(const Buffer& b) {
    double p = 0.0;
    for (double v : b) p = std::max(p, std::fabs(v));
    return p;
}

inline void normalize(Buffer& b, double peak) {
    const double p = peakOf(b);
    if (p <= 0.0) return;
    const double g = peak / p;
    for (double& v : b) v *= g;
}

}  // namespace synth
