#pragma once
// Every sound the game plays, by resource name.

#include <string>
#include <vector>

#include "Synth.hpp"

namespace sounds {

constexpr int kMusicRate = 22050;
constexpr int kEffectRate = 44100;

struct Sound {
    std::string name;
    int rate;
    bool loops;  // music: must join end to start without a click
    synth::Buffer (*make)();
};

const std::vector<Sound>& all();

// Themes (Themes.cpp).
synth::Buffer titleTheme();
synth::Buffer levelTheme1();
synth::Buffer levelTheme2();
synth::Buffer levelTheme3();

// Effects (Effects.cpp).
synth::Buffer hit();
synth::Buffer hitBox();
synth::Buffer turkey();
synth::Buffer hide();
synth::Buffer hitToDie();
synth::Buffer lost();
synth::Buffer calculateScore();

}  // namespace sounds
