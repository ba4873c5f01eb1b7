/*
 * Turns short text patterns into a looping piece of audio. The pattern methods work out step,
 * pitch and velocity and pass them to note() or drum(), which render samples straight away and sum
 * them into the ring mix_; note() can also feed a second ring, send_, for the echo. Chords are
 * looked up while a part is rendered, so setChords() has to run before the bass, arpeggio, stab
 * and pad parts. finish() comes last: it works on a copy, adds the echo, removes DC, sets the
 * level and picks the starting sample.
 */
#include "Song.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace synth {
namespace {

// Semitones above C for a capital letter. The -1 for anything else, lower case included, is how
// both parsers detect bad input.
int pitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            return -1;
    }
}

Chord parseChord(const std::string& s) {
    Chord c;
    if (s.empty() || pitchClass(s[0]) < 0) {
        std::fprintf(stderr, "soundgen: bad chord '%s'\n", s.c_str());
        // A bad name still yields a chord, the default C major, so the chords after it keep their
        // places in time.
        return c;
    }
    c.root = pitchClass(s[0]);
    size_t i = 1;
    if (i < s.size() && (s[i] == '#' || s[i] == 'b')) c.root += s[i++] == '#' ? 1 : -1;
    // Wraps a root pushed outside 0..11 by its accidental: "Cb" gives -1 and becomes 11, "B#"
    // gives 12 and becomes 0.
    c.root = (c.root + 12) % 12;
    c.minor = i < s.size() && s[i] == 'm';
    return c;
}

// Splits on white space. A bar line is dropped only when it stands alone; one glued to a note
// stays part of that token and makes it unreadable.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t)
        if (t != "|") out.push_back(t);
    return out;
}

// MIDI number of the C that starts an octave (4: middle C).
int octaveBase(int octave) { return 12 * (octave + 1); }

}  // namespace

// Needs a letter, an optional accidental and at least one digit, with nothing after. "Bb3" gives
// 11 - 1 = 10, then 12 * 4 + 10 = 58. The pitch class is not wrapped, so "Cb4" is 59, just below
// middle C. The lowest valid result is 11, so -1 can't be mistaken for a note.
int parseNote(const std::string& token) {
    if (token.size() < 2 || pitchClass(token[0]) < 0) return -1;
    int pc = pitchClass(token[0]);
    size_t i = 1;
    if (token[i] == '#' || token[i] == 'b') pc += token[i++] == '#' ? 1 : -1;
    if (i >= token.size()) return -1;
    int octave = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return -1;
        octave = octave * 10 + (token[i] - '0');
    }
    return 12 * (octave + 1) + pc;
}

// The initialisers depend on member order: mix_ is sized from stepSamples_, and send_ from mix_.
// At 22050 Hz and 120 bpm a step is 2756.25 samples, rounded to 2756, so a bar takes 44096.
Song::Song(int rate, double bpm, int bars, uint32_t seed)
    : rate_(rate),
      bars_(bars),
      // Rounded to whole samples so the ring is exactly a whole number of bars.
      stepSamples_(static_cast<int>(std::lround(rate * 60.0 / (bpm * 4.0)))),
      noise_(seed),
      mix_(static_cast<size_t>(bars) * kStepsPerBar * stepSamples_, 0.0),
      send_(mix_.size(), 0.0) {}

void Song::setChords(const std::vector<std::string>& halfBars) {
    chords_.clear();
    // A list with exactly one entry per bar is doubled to half bars. Any other length is taken as
    // half bars already and repeats when it runs out.
    const bool perBar = static_cast<int>(halfBars.size()) == bars_;
    for (const auto& c : halfBars) {
        chords_.push_back(parseChord(c));
        if (perBar) chords_.push_back(parseChord(c));
    }
}

Chord Song::chordAt(double step) const {
    // With no chords set, every part follows C major.
    if (chords_.empty()) return {};
    // Eight steps make half a bar. With four chords stored, step 40 is half bar 5, which wraps to
    // entry 1.
    const auto half = static_cast<size_t>(std::floor(step / 8.0));
    return chords_[half % chords_.size()];
}

// Renders one note and adds it to whatever the ring already holds. The step must not be negative,
// because the start is converted to an unsigned index; a start or tail past the end wraps round.
void Song::note(const Voice& v, double step, double lengthSteps, double midi, double velocity,
                double echo) {
    const size_t start = static_cast<size_t>(std::lround(step * stepSamples_));
    const double gate = lengthSteps * stepSamples_ * v.articulation / rate_;
    // The release is added after the gate. Two steps of 2756 samples at articulation 0.85 hold for
    // 4685.2 samples, and a 0.05 s release at 22050 Hz adds 1102.5, so 5788 samples are rendered.
    const size_t total = static_cast<size_t>((gate + v.env.r) * rate_) + 1;
    Osc a(v.wave, v.duty), b(v.wave, v.duty);
    OnePoleLP lp1, lp2;
    if (v.lowpass > 0) {
        lp1.set(v.lowpass, rate_);
        lp2.set(v.lowpass, rate_);
    }
    // Detune is in cents, 1200 to the octave: 10 cents gives a ratio of about 1.0058.
    const double spread = std::pow(2.0, v.detune / 1200.0);
    for (size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / rate_;
        double semis = 0.0;
        if (v.vibrato > 0 && t > v.vibratoDelay) {
            // Depth ramps up over 0.1 s and the sine starts at zero when the delay ends, so the
            // pitch doesn't jump as the vibrato sets in.
            const double in = std::min(1.0, (t - v.vibratoDelay) / 0.1);
            semis = v.vibrato * in * std::sin(kTwoPi * v.vibratoRate * (t - v.vibratoDelay));
        }
        const double hz = midiToHz(midi + semis);
        double s = a.next(hz, rate_);
        // Averaging the two oscillators keeps a detuned voice within the same peak as a single
        // one.
        if (v.detune != 0.0) s = 0.5 * (s + b.next(hz * spread, rate_));
        // Filter before the envelope so the note still ends in exact silence.
        if (v.lowpass > 0) s = lp2.process(lp1.process(s));
        s *= v.env.at(t, gate) * v.gain * velocity;
        add(start + i, s);
        if (echo > 0) send_[(start + i) % send_.size()] += s * echo;
    }
}

// Hits draw from the shared noise_, so adding, removing or reordering drum calls changes the noise
// in later hits.
void Song::drum(Drum d, double step, double velocity) {
    const size_t start = static_cast<size_t>(std::lround(step * stepSamples_));
    double length = 0.0;
    switch (d) {
        case Drum::Kick:
            length = 0.35;
            break;
        case Drum::Snare:
            length = 0.25;
            break;
        case Drum::Hat:
            length = 0.08;
            break;
        case Drum::OpenHat:
            length = 0.35;
            break;
        case Drum::Crash:
            length = 1.8;
            break;
    }
    const size_t total = static_cast<size_t>(length * rate_);
    double phase = 0.0;
    // Snare, hats and crash subtract this low-pass from the noise, which leaves the part above the
    // corner. A lower corner therefore gives a fuller sound.
    OnePoleLP lp(d == Drum::Snare ? 1500.0 : (d == Drum::Crash ? 3500.0 : 6500.0), rate_);
    for (size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / rate_;
        // Fade the last 10 ms so a hit never stops on a step.
        const double tail = std::min(1.0, (length - t) / 0.01);
        double s = 0.0;
        switch (d) {
            case Drum::Kick: {
                // The pitch falls from 168 Hz towards 48 Hz and is near 92 Hz after 25 ms. Phase
                // is accumulated because the frequency changes with each sample.
                const double hz = 48.0 + 120.0 * std::exp(-t / 0.025);
                phase += hz / rate_;
                s = std::sin(kTwoPi * phase) * pluck(t, 0.001, 0.11) * 0.55;
                s += noise_.bipolar() * pluck(t, 0.0005, 0.003) * 0.12;
                break;
            }
            case Drum::Snare: {
                phase += 185.0 / rate_;
                const double n = noise_.bipolar();
                const double bright = n - lp.process(n);
                s = std::sin(kTwoPi * phase) * pluck(t, 0.001, 0.04) * 0.35;
                s += bright * pluck(t, 0.001, 0.065) * 0.45;
                break;
            }
            case Drum::Hat:
            case Drum::OpenHat:
            case Drum::Crash: {
                const double n = noise_.bipolar();
                const double tau = d == Drum::Hat ? 0.018 : (d == Drum::OpenHat ? 0.1 : 0.45);
                s = (n - lp.process(n)) * pluck(t, 0.001, tau) * (d == Drum::Crash ? 0.3 : 0.45);
                break;
            }
        }
        add(start + i, s * tail * velocity);
    }
}

void Song::melody(const Voice& v, const std::string& line, double stepsPerToken, double velocity,
                  double echo, int transpose) {
    int current = -1;
    double begin = 0.0, length = 0.0, at = 0.0;
    // A note is rendered only once its length is known, at the next note, rest or end of line.
    // With 2 steps per token, "C5 - . E5" plays C5 at step 0 for 4 steps and E5 at step 6 for 2.
    auto flush = [&] {
        if (current >= 0) note(v, begin, length, current + transpose, velocity, echo);
        current = -1;
    };
    for (const auto& t : tokens(line)) {
        if (t == "-") {
            length += stepsPerToken;
        } else if (t == ".") {
            flush();
        } else {
            flush();
            current = parseNote(t);
            // An unreadable note leaves current at -1, so it sounds as a rest, as do any holds
            // after it.
            if (current < 0) std::fprintf(stderr, "soundgen: bad note '%s'\n", t.c_str());
            begin = at;
            length = stepsPerToken;
        }
        at += stepsPerToken;
    }
    flush();
}

// Each bar is flushed on its own, so a hold can't cross a bar line and a leading "-" is silent.
// Eight tokens fill a bar.
void Song::bassLine(const Voice& v, const std::string& bar, int octave, double velocity) {
    const auto pattern = tokens(bar);
    for (int b = 0; b < bars_; ++b) {
        int current = -1;
        double begin = 0.0, length = 0.0;
        auto flush = [&] {
            if (current >= 0) note(v, begin, length, current, velocity);
            current = -1;
        };
        for (size_t i = 0; i < pattern.size(); ++i) {
            const double step = b * kStepsPerBar + i * 2.0;
            const auto& t = pattern[i];
            if (t == "-") {
                length += 2.0;
                continue;
            }
            flush();
            if (t == ".") continue;
            // The chord is read where the note starts, so a held note keeps its pitch through a
            // chord change. "O" over Am in octave 2 gives 36 + 9 + 12 = 57.
            const Chord c = chordAt(step);
            int offset = 0;
            if (t == "3") offset = c.minor ? 3 : 4;
            if (t == "5") offset = 7;
            if (t == "O") offset = 12;
            current = octaveBase(octave) + c.root + offset;
            begin = step;
            length = 2.0;
        }
        flush();
    }
}

void Song::arpeggio(const Voice& v, const std::string& bar, int octave, double velocity,
                    double echo) {
    const auto pattern = tokens(bar);
    for (int b = 0; b < bars_; ++b) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == ".") continue;
            const double step = b * kStepsPerBar + static_cast<double>(i);
            const Chord c = chordAt(step);
            // Every token but "." must be a number of zero or more; std::stoi throws on other
            // text. Index 4 is the third, one octave up: over Am in octave 4 that is 60 + 9 + 3 +
            // 12 = 84.
            const int idx = std::stoi(pattern[i]);
            const int tones[3] = {0, c.minor ? 3 : 4, 7};
            note(v, step, 1.0, octaveBase(octave) + c.root + tones[idx % 3] + 12 * (idx / 3),
                 velocity, echo);
        }
    }
}

// Position in the string is the step, so a space or bar line would take up a step. Characters past
// the sixteenth are ignored.
void Song::stabs(const Voice& v, const std::string& bar, int octave, double velocity) {
    for (int b = 0; b < bars_; ++b) {
        for (size_t i = 0; i < bar.size() && i < kStepsPerBar; ++i) {
            if (bar[i] != 'x') continue;
            const double step = b * kStepsPerBar + static_cast<double>(i);
            const Chord c = chordAt(step);
            for (int tone : {0, c.minor ? 3 : 4, 7}) {
                // Three notes sound at once, so each is played softer.
                note(v, step, 1.0, octaveBase(octave) + (c.root + tone) % 12, velocity / 1.5);
            }
        }
    }
}

void Song::pad(const Voice& v, int octave, double velocity) {
    for (int h = 0; h < bars_ * 2; ++h) {
        const Chord c = chordAt(h * 8.0);
        const int third = c.minor ? 3 : 4;
        // Keep the voicing inside one octave window so chords move smoothly.
        for (int tone : {0, third, 7}) {
            // G major in octave 4 gives 67, 71 and, with the fifth folded down, 62.
            int m = octaveBase(octave) + (c.root + tone) % 12;
            note(v, h * 8.0, 8.0, m, velocity);
        }
    }
}

void Song::drumLine(Drum d, const std::string& bar, double velocity, const std::string& lastBar) {
    for (int b = 0; b < bars_; ++b) {
        // In a one-bar song the only bar is also the last, so a given lastBar replaces the pattern
        // completely.
        const std::string& p = (b == bars_ - 1 && !lastBar.empty()) ? lastBar : bar;
        for (size_t i = 0; i < p.size() && i < kStepsPerBar; ++i) {
            if (p[i] == 'x') drum(d, b * kStepsPerBar + static_cast<double>(i), velocity);
            if (p[i] == 'X') drum(d, b * kStepsPerBar + static_cast<double>(i), velocity * 1.35);
        }
    }
}

// Leaves mix_ and send_ untouched, so the same song can be finished again with other settings.
Buffer Song::finish(double echoSteps, double feedback, double wet, double peak) {
    const size_t n = mix_.size();
    Buffer out = mix_;
    if (wet > 0) {
        const size_t delay = static_cast<size_t>(std::lround(echoSteps * stepSamples_)) % n;
        // Solve the echo's periodic steady state: repeated passes round the ring until the
        // feedback has died out, so echoes of the last bar land in the first.
        Buffer y(n, 0.0);
        for (int pass = 0; pass < 60; ++pass) {
            double change = 0.0;
            for (size_t i = 0; i < n; ++i) {
                // Adding n first keeps the unsigned index from going below zero. Past the first
                // delay this reads values from the current pass; before it, the tail of the
                // previous one. Feedback must stay below 1 in size for the passes to settle.
                const double v = send_[i] + feedback * y[(i + n - delay) % n];
                change = std::max(change, std::fabs(v - y[i]));
                y[i] = v;
            }
            if (change < 1e-9) break;
        }
        // y still contains the undelayed send, so it is read one delay back. The first echo then
        // lands a full delay after its note, at the wet level.
        for (size_t i = 0; i < n; ++i) out[i] += wet * y[(i + n - delay) % n];
    }
    // DC blocker run round the ring until its state is periodic too.
    DcBlocker dc(0.9995);
    Buffer tmp(n);
    // Each pass overwrites tmp while the filter keeps its state, so only the last, settled pass
    // remains.
    for (int pass = 0; pass < 4; ++pass)
        for (size_t i = 0; i < n; ++i) tmp[i] = dc.process(out[i]);
    normalize(tmp, peak);
    // Start the file at the quietest zero crossing of the first few milliseconds, so the very
    // first play (from silence) does not click either. A shift of at most 25 ms is inaudible.
    size_t best = 0;
    double bestCost = 1e9;
    const size_t window = std::min(n, static_cast<size_t>(rate_ / 40));
    for (size_t k = 0; k < window; ++k) {
        const double before = tmp[(k + n - 1) % n], at = tmp[k];
        // A pair with the same sign costs 1 more, which favours a real crossing. Before -0.02 and
        // at 0.01 costs 0.04, while 0.01 followed by 0.01 costs 1.03.
        const double cost = std::fabs(before) + 2.0 * std::fabs(at) + (before * at > 0 ? 1.0 : 0.0);
        if (cost < bestCost) {
            bestCost = cost;
            best = k;
        }
    }
    // Rotating instead of trimming keeps the length at whole bars, so the loop still joins.
    std::rotate(tmp.begin(), tmp.begin() + static_cast<std::ptrdiff_t>(best), tmp.end());
    return tmp;
}

}  // namespace synth
