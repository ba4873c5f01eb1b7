// The replay and ghost readers on any bytes: what they accept is within the formats' bounds, and
// writing it back gives the same bytes. The seeds are binary, so the target writes them itself
// (PLUMEROC_FUZZ_SEEDS=DIR: a replay and a ghost into DIR, then exit), as fuzz/run.sh asks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "run/RunRecorder.hpp"

namespace {

void writeSeeds(const std::string& dir) {
    replay::Run r;
    r.start.version = "1.0.1";
    r.start.level = 0;
    r.start.levelHash = replay::levelHash(0);
    r.start.seed = 42;
    r.start.distancePhase = 3;
    r.start.items = {1, 1, 1};
    r.start.tickPhaseUs = 29000;
    r.start.framePhaseUs = 16000;
    r.start.frameOffsetNs = 333;
    r.start.bursts = {2500000};
    r.inputs.push_back({100000, 3, {rt::StageInput::TouchBegin, 0, 375, 140}});
    r.inputs.push_back({200000, 6, {rt::StageInput::PointerUp, 0, 240, 160, true}});
    r.end = {5000000, 166, false, 12, 0, 150, 300};
    replay::GhostPath g;
    g.level = 2;
    g.levelHash = replay::levelHash(2);
    for (int i = 0; i < 20; ++i) g.frames.push_back({4 * (600 + 5 * i), int16_t(600 + i), 3, 33});
    std::ofstream(dir + "/seed-replay", std::ios::binary) << replay::write(r);
    std::ofstream(dir + "/seed-ghost", std::ios::binary) << replay::write(g);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("PLUMEROC_FUZZ_SEEDS")) {
        writeSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    replay::Run run;
    if (replay::read(bytes, run).empty()) {
        if (run.inputs.size() > replay::kMaxInputs || run.start.distancePhase > 9 ||
            run.end.stars > 3 || run.end.score < 0)
            __builtin_trap();
        for (size_t i = 0; i < run.inputs.size(); ++i) {
            const auto& in = run.inputs[i];
            if (in.atUs > run.end.atUs || !std::isfinite(in.in.x) || !std::isfinite(in.in.y))
                __builtin_trap();
            if (i > 0 && in.atUs < run.inputs[i - 1].atUs) __builtin_trap();
        }
        // Accepted bytes are exactly what the writer makes of them.
        if (replay::write(run) != bytes) __builtin_trap();
    }

    replay::GhostPath path;
    if (replay::read(bytes, path).empty()) {
        if (path.frames.size() > replay::kMaxGhostFrames) __builtin_trap();
        const std::string again = replay::write(path);
        if (again.size() > replay::kMaxGhostBytes) __builtin_trap();
        replay::GhostPath back;
        if (!replay::read(again, back).empty() || !(back == path)) __builtin_trap();
    }
    return 0;
}
