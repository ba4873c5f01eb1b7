#pragma once
// A tiny step sequencer for looping themes. The song is a ring of a whole number of bars: every
// note, drum hit and echo that runs past the end wraps around to the start, so the loop seam is
// as smooth as any other instant of the piece.

#include <string>
#include <vector>

#include "Synth.hpp"

namespace synth {

struct Voice {
    Wave wave = Wave::Pulse;
    double duty = 0.5;
    Adsr env;
    double gain = 0.2;
    double lowpass = 0.0;  // Hz, 0 = open
    double vibrato = 0.0;  // depth in semitones
    double vibratoRate = 5.5;
    double vibratoDelay = 0.12;  // s before the vibrato sets in
    double detune = 0.0;         // cents of a second oscillator, 0 = none
    double articulation = 0.85;  // share of the written length the key is held
};

enum class Drum { Kick, Snare, Hat, OpenHat, Crash };

struct Chord {
    int root = 0;  // pitch class
    bool minor = false;
};

class Song {
  public:
    static constexpr int kStepsPerBar = 16;

    Song(int rate, double bpm, int bars, uint32_t seed);

    // Chords, one per half bar ("F", "Am", "F#m", "Bb"); a bar given once holds for both halves.
    void setChords(const std::vector<std::string>& halfBars);

    void note(const Voice& v, double step, double lengthSteps, double midi, double velocity = 1.0,
              double echo = 0.0);
    void drum(Drum d, double step, double velocity = 1.0);

    // A line of tokens, each `stepsPerToken` long: a note name ("C5", "F#4", "Bb5"), "-" to hold
    // the previous note, "." for a rest; "|" is ignored and only helps reading.
    void melody(const Voice& v, const std::string& line, double stepsPerToken, double velocity,
                double echo = 0.0, int transpose = 0);
    // The chord-following parts place the chord root in `octave` (4: the octave from middle C).
    // A one-bar pattern of 8th-note tokens repeated over every bar, following the chords:
    // "R" root, "3" third, "5" fifth, "O" root an octave up, "-" hold, "." rest.
    void bassLine(const Voice& v, const std::string& bar, int octave, double velocity);
    // A one-bar pattern of 16th-note chord-tone indices (0 root, 1 third, 2 fifth, 3 root + 12,
    // ...), "." for a rest; repeated over every bar.
    void arpeggio(const Voice& v, const std::string& bar, int octave, double velocity,
                  double echo = 0.0);
    // Short full chords on the 'x' steps of a 16-step pattern repeated over every bar.
    void stabs(const Voice& v, const std::string& bar, int octave, double velocity);
    // Held chord, one per half bar.
    void pad(const Voice& v, int octave, double velocity);
    // A 16-character pattern ('x' hit, 'X' accent, '.' rest) on every bar; `lastBar`, if given,
    // replaces it in the final bar (a fill into the loop).
    void drumLine(Drum d, const std::string& bar, double velocity, const std::string& lastBar = "");

    // Echo with feedback (in steps), then DC removal and normalisation; all in steady state
    // around the ring so the tail of bar N sits in bar 1.
    Buffer finish(double echoSteps, double feedback, double wet, double peak);

    int stepSamples() const { return stepSamples_; }
    int steps() const { return bars_ * kStepsPerBar; }

  private:
    Chord chordAt(double step) const;
    void add(size_t at, double v) { mix_[at % mix_.size()] += v; }

    int rate_;
    int bars_;
    int stepSamples_;
    Noise noise_;
    std::vector<Chord> chords_;
    Buffer mix_;
    Buffer send_;
};

// MIDI number of a note name such as "C5", "F#4", "Bb3"; -1 when it is not one.
int parseNote(const std::string& token);

}  // namespace synth
