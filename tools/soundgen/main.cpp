// soundgen: synthesises every sound of the game into an assets folder as 16-bit PCM WAV files.
//
//   soundgen DIR           write <name>.wav for every sound into DIR
//   soundgen --check DIR   read them back and print level, DC and loop-seam figures; exit 1 if
//                          any file is missing, malformed, clipping, off-centre or clicks at
//                          its loop seam

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Sounds.hpp"
#include "Wav.hpp"

namespace sounds {

const std::vector<Sound>& all() {
    static const std::vector<Sound> table = {
        {"GAME_Intro", kMusicRate, true, titleTheme},
        {"BG_SOUND01", kMusicRate, true, levelTheme1},
        {"BG_SOUND02", kMusicRate, true, levelTheme2},
        {"BG_SOUND03", kMusicRate, true, levelTheme3},
        {"GAME_Hit", kEffectRate, false, hit},
        {"GAME_HitBox", kEffectRate, false, hitBox},
        {"GAME_Turkey", kEffectRate, false, turkey},
        {"GAME_Hide", kEffectRate, false, hide},
        {"GAME_HitToDie", kEffectRate, false, hitToDie},
        {"GAME_Lost", kEffectRate, false, lost},
        {"GAME_CalcuateScore", kEffectRate, false, calculateScore},
    };
    return table;
}

}  // namespace sounds

namespace {

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    const auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// How the step from the last sample back to the first compares with the file's own steps: a
// clean loop joins like any other pair of neighbours.
bool seamIsSmooth(const synth::Buffer& x, double& jump, double& typical) {
    const size_t n = x.size();
    std::vector<double> d1, d2;
    for (size_t i = 0; i + 1 < n; ++i) d1.push_back(std::fabs(x[i + 1] - x[i]));
    for (size_t i = 0; i + 2 < n; ++i) d2.push_back(std::fabs(x[i + 2] - 2 * x[i + 1] + x[i]));
    const double lim1 = percentile(d1, 0.999) + 2.0 / 32768;
    const double lim2 = percentile(d2, 0.999) + 4.0 / 32768;
    jump = std::fabs(x[0] - x[n - 1]);
    typical = lim1;
    const double bend1 = std::fabs(x[1] - 2 * x[0] + x[n - 1]);
    const double bend2 = std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]);
    return jump <= lim1 && bend1 <= lim2 && bend2 <= lim2;
}

int check(const std::string& dir) {
    int failures = 0;
    for (const auto& s : sounds::all()) {
        wav::Clip clip;
        std::string error;
        if (!wav::read(dir + "/" + s.name + ".wav", clip, error) || clip.samples.size() < 3) {
            std::fprintf(stderr, "%s: %s\n", s.name.c_str(),
                         error.empty() ? "too short" : error.c_str());
            ++failures;
            continue;
        }
        const auto& x = clip.samples;
        double peak = 0, sum = 0, sq = 0;
        for (double v : x) {
            peak = std::max(peak, std::fabs(v));
            sum += v;
            sq += v * v;
        }
        const double dc = sum / x.size();
        const double rmsDb = 20 * std::log10(std::sqrt(sq / x.size()) + 1e-12);
        bool ok = peak < 0.95 && std::fabs(dc) < 0.01;
        std::printf("%-20s %5d Hz %6.2f s  peak %.3f  rms %6.1f dBFS  dc %+.5f", s.name.c_str(),
                    clip.rate, static_cast<double>(x.size()) / clip.rate, peak, rmsDb, dc);
        if (s.loops) {
            double jump = 0, typical = 0;
            const bool smooth = seamIsSmooth(x, jump, typical);
            ok = ok && smooth;
            std::printf("  seam %.4f (limit %.4f)", jump, typical);
        } else {
            const bool quietEnds = std::fabs(x.front()) < 0.01 && std::fabs(x.back()) < 0.01;
            ok = ok && quietEnds;
            std::printf("  ends %.4f %.4f", x.front(), x.back());
        }
        std::printf("  %s\n", ok ? "ok" : "FAIL");
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--check") return check(argv[2]);
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: soundgen DIR | soundgen --check DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);  // a failure shows up as the first write error
    for (const auto& s : sounds::all()) {
        if (!wav::write(dir + "/" + s.name + ".wav", s.make(), s.rate)) return 1;
    }
    return 0;
}
