#pragma once
// Shared by the sound backends: where a sound's file is, how long it plays, and where a playback
// stands on the loop clock (the silent backend's whole truth, the device backend's position).

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace rt::sound_detail {

// <assetsDir>/<name>.ogg or .wav; empty when neither exists (or the name climbs out).
std::filesystem::path findSoundFile(const std::string& assetsDir, const std::string& name);
// Duration from the file's header (WAV data size, or the last Ogg page's granule); 0 if unknown.
double fileLengthMs(const std::filesystem::path& file);

// One playback from startMs, repeated loops more times, started at startedAt on the loop clock.
struct PlayClock {
    double lengthMs = 0;
    double startMs = 0;
    int loops = 0;
    double startedAt = 0;

    double span() const { return std::max(0.0, lengthMs - std::clamp(startMs, 0.0, lengthMs)); }
    double endsAt() const { return startedAt + span() * (std::max(loops, 0) + 1); }
    bool endedBy(double now) const { return now >= endsAt(); }
    double positionAt(double now) const {
        double from = std::clamp(startMs, 0.0, lengthMs);
        if (span() <= 0 || endedBy(now)) return lengthMs;
        return from + std::fmod(std::max(0.0, now - startedAt), span());
    }
};

}  // namespace rt::sound_detail
