#pragma once
// The runtime every benchmark runs the game on: virtual time, the build's assets, recording
// sound, and a scratch data and documents folder under dir.

#include <filesystem>

#include "runtime/Runtime.hpp"

inline rt::RuntimeConfig benchRuntimeConfig(const std::filesystem::path& dir) {
    rt::RuntimeConfig cfg;
    cfg.clock = rt::EventLoop::ClockKind::Virtual;
    cfg.assetsDir = PLUMEROC_BENCH_ASSETS;
    cfg.dataDir = dir / "data";
    cfg.documentsDir = dir / "docs";
    cfg.recordingSound = true;
    return cfg;
}
