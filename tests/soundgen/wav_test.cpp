// The generated sounds: every name the game plays exists as a valid 16-bit PCM WAV, nothing clips
// or sits off-centre, effects start and end in silence, and the music loops join without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<double> samples;  // first channel
};

uint32_t le(const std::vector<unsigned char>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// Walks the RIFF chunks; an empty `why` means the file parsed.
Wav load(const std::string& path, std::string& why) {
    Wav w;
    std::ifstream f(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        why = "not RIFF/WAVE";
        return w;
    }
    if (le(b, 4, 4) + 8 != b.size()) {
        why = "RIFF size does not match the file";
        return w;
    }
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string tag(b.begin() + at, b.begin() + at + 4);
        const size_t len = le(b, at + 4, 4), body = at + 8;
        if (body + len > b.size()) {
            why = "chunk past end";
            return w;
        }
        if (tag == "fmt ") {
            w.format = le(b, body, 2);
            w.channels = le(b, body + 2, 2);
            w.rate = le(b, body + 4, 4);
            w.bits = le(b, body + 14, 2);
        } else if (tag == "data" && w.bits == 16 && w.channels > 0) {
            for (size_t i = 0; i + 2 * w.channels <= len; i += 2 * w.channels)
                w.samples.push_back(static_cast<int16_t>(le(b, body + i, 2)) / 32768.0);
            return w;
        }
        at = body + len + (len & 1);
    }
    why = "no 16-bit data chunk";
    return w;
}

double quantile(std::vector<double> v, double q) {
    const auto k = static_cast<std::ptrdiff_t>(q * (v.size() - 1));
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[k];
}

double rms(const std::vector<double>& x, size_t from, size_t count) {
    double s = 0;
    for (size_t i = from; i < from + count; ++i) s += x[i] * x[i];
    return std::sqrt(s / count);
}

struct Expected {
    const char* name;
    bool loops;
};

const Expected kSounds[] = {
    {"GAME_Intro", true},   {"BG_SOUND01", true},          {"BG_SOUND02", true},
    {"BG_SOUND03", true},   {"GAME_Hit", false},           {"GAME_HitBox", false},
    {"GAME_Turkey", false}, {"GAME_Hide", false},          {"GAME_HitToDie", false},
    {"GAME_Lost", false},   {"GAME_CalcuateScore", false},
};

std::string pathOf(const char* name) {
    return std::string(PLUMEROC_TEST_ASSETS) + "/" + name + ".wav";
}

TEST(SoundAssets, EveryPlayedSoundIsACleanPcmWav) {
    std::uintmax_t total = 0;
    for (const auto& e : kSounds) {
        SCOPED_TRACE(e.name);
        std::string why;
        const Wav w = load(pathOf(e.name), why);
        ASSERT_EQ(why, "");
        total += std::filesystem::file_size(pathOf(e.name));
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        const double seconds = static_cast<double>(w.samples.size()) / w.rate;
        if (e.loops) {
            EXPECT_GE(seconds, 8.0);
            EXPECT_LE(seconds, 16.5);
        } else {
            EXPECT_GE(seconds, 0.05);
            EXPECT_LE(seconds, 2.0);
            // A one-shot that starts or stops away from zero clicks.
            EXPECT_LT(std::fabs(w.samples.front()), 0.01);
            EXPECT_LT(std::fabs(w.samples.back()), 0.01);
        }
        double peak = 0, sum = 0;
        for (double v : w.samples) {
            peak = std::max(peak, std::fabs(v));
            sum += v;
        }
        EXPECT_LT(peak, 0.95);
        EXPECT_GT(peak, 0.1) << "nearly silent";
        EXPECT_LT(std::fabs(sum / w.samples.size()), 0.01) << "DC offset";
    }
    EXPECT_LT(total, 4u * 1024 * 1024);
}

// Played with endless repetitions, the last sample runs straight into the first: the step and the
// bend there must look like the file's ordinary neighbours (a loop cut short, or one whose tails
// were not wrapped round, jumps there), and there must be no silent gap.
TEST(SoundAssets, MusicLoopsJoinWithoutAClick) {
    for (const auto& e : kSounds) {
        if (!e.loops) continue;
        SCOPED_TRACE(e.name);
        std::string why;
        const Wav w = load(pathOf(e.name), why);
        ASSERT_EQ(why, "");
        const auto& x = w.samples;
        const size_t n = x.size();
        std::vector<double> d1, d2;
        for (size_t i = 0; i + 2 < n; ++i) {
            d1.push_back(std::fabs(x[i + 1] - x[i]));
            d2.push_back(std::fabs(x[i + 2] - 2 * x[i + 1] + x[i]));
        }
        const double step = quantile(d1, 0.999) + 2.0 / 32768;
        const double bend = quantile(d2, 0.999) + 4.0 / 32768;
        EXPECT_LE(std::fabs(x[0] - x[n - 1]), step);
        EXPECT_LE(std::fabs(x[1] - 2 * x[0] + x[n - 1]), bend);
        EXPECT_LE(std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]), bend);
        // The first play starts from silence, so the loop begins and ends at a zero crossing.
        EXPECT_LT(std::fabs(x[0]), 0.01);
        EXPECT_LT(std::fabs(x[n - 1]), 0.05);
        const size_t edge = w.rate / 20;  // 50 ms
        EXPECT_GT(rms(x, 0, edge), 0.003) << "silent start";
        EXPECT_GT(rms(x, n - edge, edge), 0.003) << "silent end: tail cut or padded";
    }
}

}  // namespace
