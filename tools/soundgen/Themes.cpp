// The four looping themes: a bouncy title tune and three level tunes that get busier and faster
// from level 1 to level 3. Each is eight bars long and written on the step sequencer.

#include "Song.hpp"
#include "Sounds.hpp"

using synth::Adsr;
using synth::Drum;
using synth::Song;
using synth::Voice;
using synth::Wave;

namespace sounds {
namespace {

// Only these five fields are set, and the rest keep Voice's defaults. Callers therefore assign
// vibrato, detune and the like before handing the voice to a part. The pulse and saw voices here
// pass a lowpass; the triangle voices leave it at 0.
Voice voice(Wave w, double duty, Adsr env, double gain, double lowpass = 0.0) {
    Voice v;
    v.wave = w;
    v.duty = duty;
    v.env = env;
    v.gain = gain;
    v.lowpass = lowpass;
    return v;
}

}  // namespace

// C major, 126 bpm: soft triangle-and-pulse lead over a warm pad, light drums.
synth::Buffer titleTheme() {
    // The 8 is the bar count. The chord list holds one chord for each bar and the tune has eight
    // groups between the "|" marks, so a change of length has to touch all three.
    Song s(kMusicRate, 126, 8, 0x71713E01u);
    // The progression ends on G, the dominant of C, which pulls the ear back to the opening chord
    // when the theme loops. The level themes do the same in their own keys with C, D and A.
    s.setChords({"C", "Am", "F", "G", "C", "Am", "Dm", "G"});

    Voice lead = voice(Wave::Pulse, 0.25, {0.006, 0.18, 0.55, 0.09}, 0.16, 4200);
    lead.vibrato = 0.12;
    // The adjacent literals join into one string. Each bar holds eight tokens, counting every "-",
    // so two tokens fill one beat. A token added or dropped would shift all the notes after it
    // against the chords.
    s.melody(lead,
             "E5 - D5 E5 G5 - E5 - | C5 - D5 E5 A4 - - - | F5 - E5 F5 A5 - F5 - |"
             " D5 - E5 F5 G5 - - - | E5 - D5 E5 G5 - C6 - | B5 A5 G5 E5 A5 - - - |"
             " F5 - E5 D5 A5 - F5 - | G5 - F5 D5 B4 - D5 -",
             2, 1.0, 0.45);
    Voice soft = voice(Wave::Triangle, 0.5, {0.01, 0.2, 0.6, 0.1}, 0.14);
    // The notes repeat the lead's text exactly, so an edit to one copy has to be made in the other
    // or the two voices drift apart.
    s.melody(soft,
             "E5 - D5 E5 G5 - E5 - | C5 - D5 E5 A4 - - - | F5 - E5 F5 A5 - F5 - |"
             " D5 - E5 F5 G5 - - - | E5 - D5 E5 G5 - C6 - | B5 A5 G5 E5 A5 - - - |"
             " F5 - E5 D5 A5 - F5 - | G5 - F5 D5 B4 - D5 -",
             2, 1.0, 0.0, -12);

    // The attack of 0.08 is far slower than the lead's 0.006, so chords swell in beneath the tune
    // instead of striking with it.
    Voice pad = voice(Wave::Saw, 0.5, {0.08, 0.4, 0.7, 0.25}, 0.045, 1400);
    pad.detune = 9;
    pad.articulation = 0.95;
    s.pad(pad, 4, 1.0);

    Voice bass = voice(Wave::Triangle, 0.5, {0.004, 0.15, 0.7, 0.06}, 0.34);
    s.bassLine(bass, "R - 5 - O - 5 -", 2, 1.0);

    // A sustain of 0 makes each note a pluck that dies away after its decay. At 126 bpm a
    // sixteenth lasts 60 / 126 / 4, about 0.119 s, which leaves room for the 0.07 decay.
    Voice arp = voice(Wave::Pulse, 0.125, {0.002, 0.07, 0.0, 0.03}, 0.06, 5000);
    s.arpeggio(arp, "0 . 1 . 2 . 3 . 2 . 1 . 2 . 3 .", 5, 1.0, 0.3);

    // Drum patterns have sixteen steps to the bar, four per beat. The kick on steps 0 and 8 takes
    // beats one and three, and the snare on 4 and 12 answers on two and four.
    s.drumLine(Drum::Kick, "x.......x.......", 0.7);
    s.drumLine(Drum::Snare, "....x.......x...", 0.35);
    s.drumLine(Drum::Hat, "x.x.x.x.x.x.x.x.", 0.35);
    // Called last, once every part has been added, because its result is the finished buffer. The
    // --check mode tests that buffer's last samples against its first, so whatever is changed here
    // must still join at the loop.
    return s.finish(3, 0.3, 0.35, 0.7);
}

// F major, 132 bpm: a breezy pulse lead, offbeat chord stabs, a simple backbeat.
synth::Buffer levelTheme1() {
    Song s(kMusicRate, 132, 8, 0xB6500001u);
    s.setChords({"F", "C", "Dm", "Bb", "F", "C", "Bb", "C"});

    Voice lead = voice(Wave::Pulse, 0.5, {0.005, 0.15, 0.6, 0.08}, 0.13, 3600);
    lead.vibrato = 0.1;
    s.melody(lead,
             "A5 - - C6 A5 - F5 - | G5 - - E5 C5 - E5 - | F5 - E5 D5 A5 - - - |"
             " D5 - F5 - Bb5 - A5 G5 | A5 - C6 - F6 - C6 - | G5 - E5 G5 C6 - G5 - |"
             " F5 - D5 F5 Bb5 - A5 - | G5 - - - E5 - G5 -",
             2, 1.0, 0.35);

    Voice stab = voice(Wave::Pulse, 0.25, {0.003, 0.06, 0.25, 0.04}, 0.05, 3000);
    // Hits fall on steps 2, 6, 10 and 14, halfway between the beats, so they never land on a kick
    // or snare.
    s.stabs(stab, "..x...x...x...x.", 4, 1.0);

    Voice bass = voice(Wave::Triangle, 0.5, {0.004, 0.12, 0.6, 0.05}, 0.36);
    s.bassLine(bass, "R . O . R . O 5", 2, 1.0);

    s.drumLine(Drum::Kick, "x.......x.......", 0.8);
    // The second pattern keeps the backbeat and adds hits on steps 14 and 15, a short pickup into
    // the next bar.
    s.drumLine(Drum::Snare, "....x.......x...", 0.45, "....x.......x.xx");
    s.drumLine(Drum::Hat, "x.x.x.x.x.x.x.x.", 0.4);
    return s.finish(3, 0.25, 0.3, 0.7);
}

// G major, 144 bpm: busier lead with echo, pulse bass bouncing in octaves, 16th arpeggios.
synth::Buffer levelTheme2() {
    Song s(kMusicRate, 144, 8, 0xB6500002u);
    s.setChords({"G", "D", "Em", "C", "G", "D", "C", "D"});

    Voice lead = voice(Wave::Pulse, 0.25, {0.004, 0.12, 0.6, 0.07}, 0.14, 4500);
    lead.vibrato = 0.12;
    lead.vibratoDelay = 0.09;
    s.melody(lead,
             "B5 A5 G5 A5 B5 - D6 - | A5 - F#5 A5 D6 - A5 - | G5 F#5 E5 F#5 G5 - B5 - |"
             " E5 - G5 - C6 B5 A5 G5 | B5 A5 G5 A5 B5 - D6 - | F#5 E5 D5 E5 F#5 - A5 - |"
             " G5 - E5 G5 C6 - E6 - | D6 C6 B5 A5 F#5 - A5 -",
             2, 1.0, 0.4, -12);

    // A pulse has stronger upper harmonics than the triangle bass of the earlier themes, hence the
    // low 900 cutoff and a gain of 0.2 instead of 0.36.
    Voice bass = voice(Wave::Pulse, 0.5, {0.003, 0.1, 0.6, 0.04}, 0.2, 900);
    s.bassLine(bass, "R O R O R O 5 O", 2, 1.0);

    Voice arp = voice(Wave::Pulse, 0.125, {0.002, 0.05, 0.0, 0.02}, 0.055, 5500);
    s.arpeggio(arp, "0 1 2 3 2 1 0 1 2 3 4 3 2 1 2 3", 5, 1.0, 0.25);

    s.drumLine(Drum::Kick, "x.....x.x.......", 0.85);
    s.drumLine(Drum::Snare, "....x.......x...", 0.6, "....x.......x.xX");
    s.drumLine(Drum::Hat, "xxXxxxXxxxXxxxXx", 0.28);
    return s.finish(3, 0.3, 0.3, 0.7);
}

// D major, 160 bpm: the full band: doubled lead, driving octave bass, four-on-the-floor kick,
// open hats and a crash at the top of the loop.
synth::Buffer levelTheme3() {
    Song s(kMusicRate, 160, 8, 0xB6500003u);
    s.setChords({"D", "A", "Bm", "G", "D", "A", "G", "A"});

    // Both lead and twin read this one string, so an edit to the tune keeps them in step.
    const char* tune =
        "D6 - A5 F#5 A5 - D6 E6 | C#6 - A5 E5 A5 - C#6 E6 | D6 - B5 F#5 B5 - D6 F#6 |"
        " E6 D6 B5 G5 B5 - D6 - | F#6 - E6 D6 A5 - F#5 A5 | E6 - C#6 A5 E5 - A5 C#6 |"
        " D6 - B5 G5 B5 D6 G6 - | E6 - C#6 - A5 - E5 -";
    Voice lead = voice(Wave::Pulse, 0.5, {0.003, 0.1, 0.65, 0.06}, 0.12, 4200);
    lead.vibrato = 0.1;
    lead.vibratoDelay = 0.08;
    s.melody(lead, tune, 2, 1.0, 0.35, -12);
    Voice twin = voice(Wave::Saw, 0.5, {0.003, 0.1, 0.6, 0.06}, 0.06, 2500);
    s.melody(twin, tune, 2, 1.0, 0.0, -24);

    Voice bass = voice(Wave::Pulse, 0.5, {0.002, 0.08, 0.7, 0.03}, 0.22, 1000);
    s.bassLine(bass, "R O R O R O R O", 2, 1.0);

    Voice arp = voice(Wave::Pulse, 0.125, {0.002, 0.045, 0.0, 0.02}, 0.055, 6000);
    s.arpeggio(arp, "0 1 2 3 4 5 4 3 2 3 4 5 6 5 4 3", 4, 1.0, 0.25);

    s.drumLine(Drum::Kick, "x...x...x...x...", 0.9);
    s.drumLine(Drum::Snare, "....x.......x...", 0.65, "....x.......xxXX");
    // The gaps on steps 2, 6, 10 and 14 are exactly where the open hat plays. Move a hit in one
    // line and the other needs the matching change.
    s.drumLine(Drum::Hat, "xx.xxx.xxx.xxx.x", 0.26);
    s.drumLine(Drum::OpenHat, "..x...x...x...x.", 0.3);
    // Placed as a single hit at position 0 instead of through a pattern, so it marks the start of
    // the loop and not every bar.
    s.drum(Drum::Crash, 0, 0.7);
    return s.finish(3, 0.3, 0.25, 0.72);
}

}  // namespace sounds
