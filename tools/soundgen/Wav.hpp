#pragma once
// 16-bit PCM WAV files: writing what the synthesiser makes, reading it back for the checks.

#include <string>
#include <vector>

#include "Synth.hpp"

namespace wav {

// Samples are clamped to [-1, 1] and rounded to 16 bits. Returns false (with a line on stderr)
// when the file cannot be written.
bool write(const std::string& path, const synth::Buffer& samples, int rate);

struct Clip {
    int rate = 0;
    int channels = 0;
    synth::Buffer samples;  // first channel, in [-1, 1)
};

// Reads a 16-bit PCM file; on failure returns false and puts the reason into `error`.
bool read(const std::string& path, Clip& out, std::string& error);

}  // namespace wav
