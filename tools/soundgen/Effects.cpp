// The one-shot effects. Each is a few layers of oscillators, filtered noise and short grains, made
// at 44.1 kHz so the sparkles keep their top end.

#include <cmath>

#include "Sounds.hpp"

using namespace synth;

namespace sounds {
namespace {

constexpr double kRate = kEffectRate;

Buffer blank(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0); }

double timeOf(size_t i) { return static_cast<double>(i) / kRate; }

// DC out, a short fade so the last sample is silence, and a common loudness.
Buffer done(Buffer b, double peak = 0.8) {
    DcBlocker dc(0.9995);
    for (double& v : b) v = dc.process(v);
    const size_t fade = static_cast<size_t>(0.008 * kRate);
    for (size_t i = 0; i < fade && i < b.size(); ++i)
        b[b.size() - 1 - i] *= static_cast<double>(i) / fade;
    normalize(b, peak);
    return b;
}

// A sine whose pitch glides exponentially from `from` to `to` Hz over `glide` seconds.
void glideSine(Buffer& b, double start, double from, double to, double glide, double attack,
               double tau, double gain) {
    double phase = 0.0;
    const size_t first = static_cast<size_t>(start * kRate);
    for (size_t i = first; i < b.size(); ++i) {
        const double t = timeOf(i - first);
        const double hz = to + (from - to) * std::exp(-t / glide);
        phase += hz / kRate;
        b[i] += std::sin(kTwoPi * phase) * pluck(t, attack, tau) * gain;
    }
}

// A short burst of filtered noise, bell-shaped in time: one feather, splinter or twinkle of air.
void grain(Buffer& b, Noise& n, double start, double length, double cutoff, double q, double gain,
           bool band) {
    Svf f;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < b.size(); ++i) {
        const double x = static_cast<double>(i) / count;
        const double env = std::sin(kPi * x) * std::sin(kPi * x) * (1.0 - 0.5 * x);
        const auto o = f.process(n.bipolar(), cutoff, q, kRate);
        b[first + i] += (band ? o.band : o.low) * env * gain;
    }
}

// A glockenspiel-like tone: a few inharmonic partials that die away at different speeds.
void bell(Buffer& b, double start, double hz, double gain, double tau = 0.35) {
    const size_t first = static_cast<size_t>(start * kRate);
    const double partials[3][3] = {{1.0, 1.0, 1.0}, {2.76, 0.35, 0.3}, {5.4, 0.15, 0.12}};
    for (size_t i = first; i < b.size(); ++i) {
        const double t = timeOf(i - first);
        double s = 0.0;
        for (const auto& p : partials)
            if (hz * p[0] < kRate * 0.45)
                s += std::sin(kTwoPi * hz * p[0] * t) * p[1] * pluck(t, 0.0015, tau * p[2]);
        b[i] += s * gain;
    }
}

}  // namespace

// The bird bumps something: a soft low thump inside a puff of air.
Buffer hit() {
    Buffer b = blank(0.28);
    Noise n(0x48170001u);
    glideSine(b, 0.0, 200.0, 70.0, 0.02, 0.002, 0.05, 0.8);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const auto o = f.process(n.bipolar(), 400.0 + 2500.0 * std::exp(-t / 0.06), 0.7, kRate);
        b[i] += o.low * pluck(t, 0.004, 0.06) * 0.6;
    }
    grain(b, n, 0.03, 0.06, 3000.0, 1.0, 0.25, true);
    return done(b, 0.75);
}

// A box smashes: a woody knock, a crack, then splinters rattling away.
Buffer hitBox() {
    Buffer b = blank(0.45);
    Noise n(0x48170002u);
    glideSine(b, 0.0, 160.0, 95.0, 0.03, 0.001, 0.08, 0.55);
    Osc knock(Wave::Triangle);
    Svf crack;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        b[i] += knock.next(240.0 - 60.0 * std::min(1.0, t / 0.05), kRate) * pluck(t, 0.001, 0.05) *
                0.35;
        b[i] += crack.process(n.bipolar(), 1800.0, 1.2, kRate).band * pluck(t, 0.0005, 0.03) * 1.2;
    }
    for (int k = 0; k < 12; ++k) {
        const double u = n.uniform();
        const double start = 0.01 + 0.3 * u * u;
        grain(b, n, start, 0.012 + 0.02 * n.uniform(), 1500.0 + 3500.0 * n.uniform(), 2.0,
              0.9 * (1.0 - start / 0.4), true);
    }
    return done(b);
}

// The crash skill starts: a rising roar of detuned saws and air, a climbing arpeggio, and a
// bright chord at the top.
Buffer turkey() {
    Buffer b = blank(1.15);
    Noise n(0x48170003u);
    Osc sawA(Wave::Saw), sawB(Wave::Saw);
    Svf tone, air;
    const double rise = 0.72;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double x = std::min(t / rise, 1.0);
        const double hz = 110.0 * std::pow(8.0, x);
        double env = t < rise ? 0.15 + 0.85 * x * x : std::exp(-(t - rise) / 0.12);
        env *= std::min(1.0, t / 0.01);
        const double s = 0.5 * (sawA.next(hz, kRate) + sawB.next(hz * 1.012, kRate));
        b[i] += tone.process(s, 400.0 + 5600.0 * x * x, 2.0, kRate).low * env * 0.45;
        const double whoosh = std::sin(kPi * std::min(t / 0.85, 1.0));
        b[i] += air.process(n.bipolar(), 300.0 * std::pow(20.0, x), 3.0, kRate).band * whoosh * 0.7;
    }
    const double arp[] = {72, 76, 79, 84, 88, 91};
    for (int k = 0; k < 6; ++k) {
        Osc o(Wave::Pulse, 0.125);
        const size_t first = static_cast<size_t>((0.2 + 0.085 * k) * kRate);
        for (size_t i = first; i < b.size(); ++i) {
            const double t = timeOf(i - first);
            b[i] += o.next(midiToHz(arp[k]), kRate) * pluck(t, 0.002, 0.06) * 0.12;
        }
    }
    for (double m : {84.0, 88.0, 91.0}) {
        Osc o(Wave::Pulse, 0.25);
        const size_t first = static_cast<size_t>(rise * kRate);
        for (size_t i = first; i < b.size(); ++i) {
            const double t = timeOf(i - first);
            b[i] += o.next(midiToHz(m), kRate) * pluck(t, 0.003, 0.14) * 0.12;
        }
    }
    return done(b);
}

// The hide skill or the box sweep starts: a swish of air with a descending twinkle through it.
Buffer hide() {
    Buffer b = blank(0.9);
    Noise n(0x48170004u);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double x = std::min(t / 0.55, 1.0);
        const double env = std::sin(kPi * x) * std::sin(kPi * x);
        const double cutoff = 1500.0 + 5500.0 * std::sin(kPi * x);
        b[i] += f.process(n.bipolar(), cutoff, 2.0, kRate).band * env * 0.5;
    }
    const double notes[] = {100, 95, 92, 88, 83, 80};  // E7 B6 G#6 E6 B5 G#5
    for (int k = 0; k < 6; ++k) {
        const double hz = midiToHz(notes[k]);
        const size_t first = static_cast<size_t>((0.04 + 0.055 * k) * kRate);
        for (size_t i = first; i < b.size(); ++i) {
            const double t = timeOf(i - first);
            const double shimmer = 0.75 + 0.25 * std::sin(kTwoPi * 23.0 * t);
            const double s = std::sin(kTwoPi * hz * t) + std::sin(kTwoPi * hz * 1.006 * t);
            b[i] += s * shimmer * pluck(t, 0.002, 0.16) * 0.2;
        }
    }
    return done(b, 0.75);
}

// The run is lost: the bird pops, feathers scatter, and a falling tone says it is over.
Buffer hitToDie() {
    Buffer b = blank(1.1);
    Noise n(0x48170005u);
    glideSine(b, 0.0, 520.0, 90.0, 0.015, 0.001, 0.045, 0.9);
    Svf burst;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const auto o = burst.process(n.bipolar(), 800.0 + 5200.0 * std::exp(-t / 0.05), 0.8, kRate);
        b[i] += o.low * pluck(t, 0.001, 0.1) * 0.7;
    }
    for (int k = 0; k < 26; ++k) {
        const double u = n.uniform();
        const double start = 0.03 + 0.7 * u * u;
        grain(b, n, start, 0.03 + 0.04 * n.uniform(), 1500.0 + 2500.0 * n.uniform(), 0.8,
              0.45 * (1.0 - start / 0.9), false);
    }
    Osc sad(Wave::Triangle);
    const size_t first = static_cast<size_t>(0.12 * kRate);
    for (size_t i = first; i < b.size(); ++i) {
        const double t = timeOf(i - first);
        const double hz = 220.0 + 440.0 * std::exp(-t / 0.25);
        const double vib = 1.0 + 0.01 * std::sin(kTwoPi * 6.0 * t);
        b[i] += sad.next(hz * vib, kRate) * pluck(t, 0.01, 0.35) * 0.3;
    }
    return done(b);
}

// The result board lands: a soft thud and a little bell jingle on top.
Buffer lost() {
    Buffer b = blank(1.0);
    Noise n(0x48170006u);
    glideSine(b, 0.0, 95.0, 45.0, 0.06, 0.002, 0.12, 0.9);
    OnePoleLP lp(600.0, kRate);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] += lp.process(n.bipolar()) * pluck(timeOf(i), 0.001, 0.03) * 0.8;
    const double jingle[] = {79, 84, 88, 91};  // G5 C6 E6 G6
    for (int k = 0; k < 4; ++k) bell(b, 0.07 + 0.075 * k, midiToHz(jingle[k]), 0.22);
    return done(b);
}

// The score count is over: a two-note coin ding with sparkles.
Buffer calculateScore() {
    Buffer b = blank(0.8);
    Noise n(0x48170007u);
    Osc coin(Wave::Pulse, 0.25);
    const double split = 0.065;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double hz = t < split ? 987.77 : 1318.51;  // B5 then E6
        const double env = t < split ? std::min(1.0, t / 0.002) : std::exp(-(t - split) / 0.22);
        b[i] += coin.next(hz, kRate) * env * 0.3;
    }
    const double sparkle[] = {2637.0, 3322.4, 3951.1, 4434.9, 5274.0};  // E7 pentatonic
    for (int k = 0; k < 9; ++k) {
        const double start = 0.08 + 0.45 * n.uniform();
        const double hz = sparkle[static_cast<int>(n.uniform() * 5) % 5];
        const size_t first = static_cast<size_t>(start * kRate);
        for (size_t i = first; i < b.size(); ++i) {
            const double t = timeOf(i - first);
            b[i] += std::sin(kTwoPi * hz * t) * pluck(t, 0.001, 0.05) * 0.14 * (1.0 - start);
        }
    }
    return done(b);
}

}  // namespace sounds
