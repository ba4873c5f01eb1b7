#pragma once
// What a level run keeps of itself: everything its outcome depends on at its start, every input
// the stage received while it played (with its time and tick), its end, and the bird's path
// tick by tick. The path of a new best score becomes the level's ghost; the rest is a replay,
// which plays the run again from its inputs.
//
// Both are little-endian binary, read with every field checked; a reader returns "" or says
// in a few words what is wrong.
//
// Replay file (format 1):
//   magic "PLRPLAY1" (8 bytes), format u16
//   version: u8 length + bytes (the game's version)
//   level u8, level text hash u64 (FNV-1a), run seed u64, distance phase u8 (0..9)
//   coins i32, item counts 3 x i32
//   tick phase i64 (microseconds from the run's start to the next scene tick; -1: no timer)
//   frame phase i64 (microseconds to the next frame pulse), frame offset i32 (nanoseconds the
//     pulse grid lies off that microsecond)
//   carried bursts u16, each its remaining life i64 (microseconds)
//   inputs u32, each: time i64 (microseconds from the start), tick u32, kind u8 (an
//     rt::StageInput::Kind: touches, the pointer, the stage's keys, focus, the buttons' keys,
//     pads and margin presses), id i32, x f64, y f64, ctrl u8
//   end: time i64, tick u32, outcome u8 (1 won, 0 lost), score i32, stars u8, bird x f64, y f64
//   nothing after it
//
// Ghost (format 1): magic "PLRGHST1", format u16, level u8, level text hash u64, start x i32
// (quarter pixels along the level), frames u32, then per running tick 5 bytes: x advance u8
// (quarter pixels), y i16 (quarter pixels), tilt i8 (degrees), picture u8 (face x 32 + step).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Stage.hpp"

namespace replay {

constexpr uint16_t kFormat = 1;
// A replay file of more is refused unread; a ghost of more is never made nor read.
constexpr size_t kMaxReplayBytes = 1 << 20;
constexpr size_t kMaxGhostBytes = 64 * 1024;
constexpr size_t kMaxInputs = 50000;
constexpr size_t kMaxBursts = 1000;
constexpr size_t kGhostHeaderBytes = 8 + 2 + 1 + 8 + 4 + 4;
constexpr size_t kMaxGhostFrames = (kMaxGhostBytes - kGhostHeaderBytes) / 5;

// FNV-1a over a level's text: a replay or ghost of another text of the level is refused.
uint64_t levelHash(const std::string& text);
// The hash of a shipped level (0 when there is none).
uint64_t levelHash(int level);

struct Start {
    std::string version;
    int level = 0;
    uint64_t levelHash = 0;
    uint64_t seed = 0;
    int distancePhase = 0;
    int coins = 0;
    std::array<int, 3> items{0, 0, 0};
    int64_t tickPhaseUs = -1;
    int64_t framePhaseUs = 0;
    int32_t frameOffsetNs = 0;
    std::vector<int64_t> bursts;
    friend bool operator==(const Start&, const Start&) = default;
};

struct Input {
    int64_t atUs = 0;
    uint32_t tick = 0;
    rt::StageInput in;
    friend bool operator==(const Input&, const Input&) = default;
};

struct End {
    int64_t atUs = 0;
    uint32_t tick = 0;
    bool won = false;
    int score = 0;
    int stars = 0;
    double x = 0, y = 0;
    friend bool operator==(const End&, const End&) = default;
};

struct Run {
    Start start;
    std::vector<Input> inputs;
    End end;
    friend bool operator==(const Run&, const Run&) = default;
};

std::string write(const Run& run);
std::string read(const std::string& bytes, Run& out);

struct GhostFrame {
    int32_t x4 = 0;  // quarter pixels along the level
    int16_t y4 = 0;  // quarter pixels on the stage
    int8_t tilt = 0;
    uint8_t picture = 0;  // face * 32 + step
    friend bool operator==(const GhostFrame&, const GhostFrame&) = default;
};

struct GhostPath {
    int level = 0;
    uint64_t levelHash = 0;
    std::vector<GhostFrame> frames;
    friend bool operator==(const GhostPath&, const GhostPath&) = default;
};

// The encoding keeps x as advances of 0..255 quarter pixels: a path that moves otherwise (or
// is too long) is cut there.
std::string write(const GhostPath& path);
std::string read(const std::string& bytes, GhostPath& out);

}  // namespace replay

// Records one level run. The level run starts it, tells it each tick, path frame and its end;
// the stage's inputs in between come through the stage's watcher.
class RunRecorder {
  public:
    RunRecorder() = default;
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The run starts now with this start (the phases are measured here, relative to now).
    void begin(replay::Start start);
    // One scene tick of the run (inputs carry the count so far).
    void tick() { ++ticks_; }
    // The bird's place in one running tick (level x, stage y, tilt, picture).
    void frame(double levelX, double y, double rotation, int face, int step);
    // The run has ended: the recording stops, and becomes the last finished run.
    void finish(bool won, int score, int stars, double x, double y);
    // Stops without a finished run (the run was left).
    void abandon();
    bool recording() const { return recording_; }
    uint32_t ticks() const { return ticks_; }
    const replay::GhostPath& path() const { return path_; }

    // The last finished level run of this program (none before the first).
    static const std::optional<replay::Run>& lastRun() { return lastRun_; }
    static void forgetLastRun() { lastRun_.reset(); }
    static void setLastRun(std::optional<replay::Run> run) { lastRun_ = std::move(run); }

  private:
    void watch(const rt::StageInput& in);
    bool recording_ = false;
    int64_t startUs_ = 0;
    uint32_t ticks_ = 0;
    replay::Run run_;
    replay::GhostPath path_;
    static std::optional<replay::Run> lastRun_;
};
