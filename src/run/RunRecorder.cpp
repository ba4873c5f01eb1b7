#include "run/RunRecorder.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "runtime/Runtime.hpp"
#include "world/Levels.hpp"

namespace replay {

namespace {

constexpr char kReplayMagic[] = "PLRPLAY1";
constexpr char kGhostMagic[] = "PLRGHST1";

class Writer {
  public:
    template <class T>
    void put(T v) {
        using U = std::make_unsigned_t<T>;
        U u = static_cast<U>(v);
        for (size_t i = 0; i < sizeof(T); ++i) out.push_back(char((u >> (8 * i)) & 0xff));
    }
    // memcpy, not std::bit_cast: the page's C++ library has no bit_cast.
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits);
    }
    void raw(const char* p, size_t n) { out.append(p, n); }
    std::string out;
};

// Reads fields in order; the first short read or bad field sets `why` and everything after it
// reads as zero.
class Reader {
  public:
    explicit Reader(const std::string& b) : bytes(b) {}
    template <class T>
    T get() {
        using U = std::make_unsigned_t<T>;
        if (!why.empty()) return T{};
        if (bytes.size() - pos < sizeof(T)) {
            why = "truncated";
            return T{};
        }
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u |= U(uint8_t(bytes[pos + i])) << (8 * i);
        pos += sizeof(T);
        return static_cast<T>(u);
    }
    double f64() {
        uint64_t bits = get<uint64_t>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool magic(const char* m) {
        if (bytes.size() < 8 || std::memcmp(bytes.data(), m, 8) != 0) {
            why = "not a file of this kind (no magic)";
            return false;
        }
        pos = 8;
        return true;
    }
    void fail(const std::string& w) {
        if (why.empty()) why = w;
    }
    bool done() const { return pos == bytes.size(); }
    const std::string& bytes;
    size_t pos = 0;
    std::string why;
};

bool finite(double v) { return std::isfinite(v); }

}  // namespace

uint64_t levelHash(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t levelHash(int level) {
    const std::string* text = Levels::forLevel(level);
    return text ? levelHash(*text) : 0;
}

std::string write(const Run& run) {
    Writer w;
    w.raw(kReplayMagic, 8);
    w.put(kFormat);
    const Start& s = run.start;
    const std::string version = s.version.substr(0, 255);
    w.put(uint8_t(version.size()));
    w.raw(version.data(), version.size());
    w.put(uint8_t(s.level));
    w.put(s.levelHash);
    w.put(s.seed);
    w.put(uint8_t(s.distancePhase));
    w.put(int32_t(s.coins));
    for (int n : s.items) w.put(int32_t(n));
    w.put(s.tickPhaseUs);
    w.put(s.framePhaseUs);
    w.put(s.frameOffsetNs);
    w.put(uint16_t(s.bursts.size()));
    for (int64_t b : s.bursts) w.put(b);
    w.put(uint32_t(run.inputs.size()));
    for (const Input& i : run.inputs) {
        w.put(i.atUs);
        w.put(i.tick);
        w.put(uint8_t(i.in.kind));
        w.put(int32_t(i.in.id));
        w.f64(i.in.x);
        w.f64(i.in.y);
        w.put(uint8_t(i.in.ctrl ? 1 : 0));
    }
    const End& e = run.end;
    w.put(e.atUs);
    w.put(e.tick);
    w.put(uint8_t(e.won ? 1 : 0));
    w.put(int32_t(e.score));
    w.put(uint8_t(e.stars));
    w.f64(e.x);
    w.f64(e.y);
    return w.out;
}

std::string read(const std::string& bytes, Run& out) {
    if (bytes.size() > kMaxReplayBytes) return "too large";
    Reader r(bytes);
    if (!r.magic(kReplayMagic)) return r.why;
    if (uint16_t f = r.get<uint16_t>(); r.why.empty() && f != kFormat)
        return "of another format version (" + std::to_string(f) + ")";
    Run run;
    Start& s = run.start;
    const size_t vlen = r.get<uint8_t>();
    if (r.why.empty() && bytes.size() - r.pos < vlen) r.fail("truncated");
    if (r.why.empty()) {
        s.version = bytes.substr(r.pos, vlen);
        r.pos += vlen;
    }
    s.level = r.get<uint8_t>();
    if (r.why.empty() && !Levels::forLevel(s.level)) r.fail("no such level");
    s.levelHash = r.get<uint64_t>();
    s.seed = r.get<uint64_t>();
    s.distancePhase = r.get<uint8_t>();
    if (s.distancePhase > 9) r.fail("distance phase out of range");
    s.coins = r.get<int32_t>();
    for (int& n : s.items) n = r.get<int32_t>();
    if (s.coins < 0 || std::any_of(s.items.begin(), s.items.end(), [](int n) { return n < 0; }))
        r.fail("negative goods");
    s.tickPhaseUs = r.get<int64_t>();
    s.framePhaseUs = r.get<int64_t>();
    s.frameOffsetNs = r.get<int32_t>();
    // A phase is at most one period (30 ms ticks, 60 Hz frames; a little slack for either).
    if (s.tickPhaseUs < -1 || s.tickPhaseUs > 1000000 || s.framePhaseUs < 0 ||
        s.framePhaseUs > 1000000 || s.frameOffsetNs < -1000 || s.frameOffsetNs > 1000)
        r.fail("clock phase out of range");
    const size_t bursts = r.get<uint16_t>();
    if (bursts > kMaxBursts) r.fail("too many bursts");
    for (size_t i = 0; i < bursts && r.why.empty(); ++i) {
        int64_t life = r.get<int64_t>();
        if (life < 0 || life > int64_t(3600) * 1000000) r.fail("burst life out of range");
        s.bursts.push_back(life);
    }
    const size_t inputs = r.get<uint32_t>();
    if (inputs > kMaxInputs) r.fail("too many inputs");
    if (r.why.empty() && bytes.size() - r.pos < inputs * 34) r.fail("truncated");
    for (size_t i = 0; i < inputs && r.why.empty(); ++i) {
        Input in;
        in.atUs = r.get<int64_t>();
        in.tick = r.get<uint32_t>();
        const uint8_t kind = r.get<uint8_t>();
        in.in.id = r.get<int32_t>();
        in.in.x = r.f64();
        in.in.y = r.f64();
        const uint8_t ctrl = r.get<uint8_t>();
        if (kind >= rt::StageInput::kKinds) r.fail("unknown input kind");
        if (!finite(in.in.x) || !finite(in.in.y)) r.fail("input place not finite");
        if (ctrl > 1) r.fail("bad flag");
        in.in.kind = rt::StageInput::Kind(kind);
        in.in.ctrl = ctrl == 1;
        if (in.atUs < 0) r.fail("input before the start");
        if (!run.inputs.empty() &&
            (in.atUs < run.inputs.back().atUs || in.tick < run.inputs.back().tick))
            r.fail("inputs out of order");
        run.inputs.push_back(in);
    }
    End& e = run.end;
    e.atUs = r.get<int64_t>();
    e.tick = r.get<uint32_t>();
    const uint8_t won = r.get<uint8_t>();
    e.score = r.get<int32_t>();
    e.stars = r.get<uint8_t>();
    e.x = r.f64();
    e.y = r.f64();
    if (won > 1) r.fail("bad outcome");
    e.won = won == 1;
    if (e.score < 0 || e.stars > 3 || !finite(e.x) || !finite(e.y)) r.fail("bad end");
    if (e.atUs < 0 || e.atUs > int64_t(24) * 3600 * 1000000) r.fail("end out of range");
    if (r.why.empty() && !run.inputs.empty() &&
        (run.inputs.back().atUs > e.atUs || run.inputs.back().tick > e.tick))
        r.fail("an input past the run's end");
    if (r.why.empty() && !r.done()) r.fail("bytes after the end");
    if (!r.why.empty()) return r.why;
    out = std::move(run);
    return "";
}

std::string write(const GhostPath& path) {
    Writer w;
    w.raw(kGhostMagic, 8);
    w.put(kFormat);
    w.put(uint8_t(path.level));
    w.put(path.levelHash);
    // Frames that fit the encoding, in order, up to the cap.
    size_t n = 0;
    for (; n < path.frames.size() && n < kMaxGhostFrames; ++n) {
        if (n == 0) continue;
        int32_t dx = path.frames[n].x4 - path.frames[n - 1].x4;
        if (dx < 0 || dx > 255) break;
    }
    w.put(int32_t(path.frames.empty() ? 0 : path.frames[0].x4));
    w.put(uint32_t(n));
    for (size_t i = 0; i < n; ++i) {
        const GhostFrame& f = path.frames[i];
        w.put(uint8_t(i == 0 ? 0 : f.x4 - path.frames[i - 1].x4));
        w.put(f.y4);
        w.put(f.tilt);
        w.put(f.picture);
    }
    return w.out;
}

std::string read(const std::string& bytes, GhostPath& out) {
    if (bytes.size() > kMaxGhostBytes) return "too large";
    Reader r(bytes);
    if (!r.magic(kGhostMagic)) return r.why;
    if (uint16_t f = r.get<uint16_t>(); r.why.empty() && f != kFormat)
        return "of another format version (" + std::to_string(f) + ")";
    GhostPath p;
    p.level = r.get<uint8_t>();
    p.levelHash = r.get<uint64_t>();
    int32_t x = r.get<int32_t>();
    const size_t n = r.get<uint32_t>();
    if (r.why.empty() && (n > kMaxGhostFrames || bytes.size() - r.pos != n * 5))
        r.fail(bytes.size() - r.pos < n * 5 ? "truncated" : "wrong length");
    for (size_t i = 0; i < n && r.why.empty(); ++i) {
        GhostFrame f;
        x += r.get<uint8_t>();
        f.x4 = x;
        f.y4 = r.get<int16_t>();
        f.tilt = r.get<int8_t>();
        f.picture = r.get<uint8_t>();
        p.frames.push_back(f);
    }
    if (!r.why.empty()) return r.why;
    out = std::move(p);
    return "";
}

}  // namespace replay

std::optional<replay::Run> RunRecorder::lastRun_;

RunRecorder::~RunRecorder() { abandon(); }

void RunRecorder::begin(replay::Start start) {
    abandon();
    auto& rtm = rt::Runtime::get();
    startUs_ = rtm.loop().nowMicros();
    ticks_ = 0;
    run_ = {};
    run_.start = std::move(start);
    path_ = {};
    path_.level = run_.start.level;
    path_.levelHash = run_.start.levelHash;
    recording_ = true;
    rtm.stage()->setInputWatcher([this](const rt::StageInput& in) { watch(in); });
}

void RunRecorder::watch(const rt::StageInput& in) {
    if (!recording_ || run_.inputs.size() >= replay::kMaxInputs) return;
    run_.inputs.push_back({rt::Runtime::get().loop().nowMicros() - startUs_, ticks_, in});
}

void RunRecorder::frame(double levelX, double y, double rotation, int face, int step) {
    if (!recording_ || path_.frames.size() >= replay::kMaxGhostFrames) return;
    replay::GhostFrame f;
    f.x4 = int32_t(std::clamp(std::lround(levelX * 4), -(1l << 30), 1l << 30));
    f.y4 = int16_t(std::clamp(std::lround(y * 4), -32768l, 32767l));
    f.tilt = int8_t(std::clamp(std::lround(rotation), -128l, 127l));
    f.picture = uint8_t(std::clamp(face, 0, 7) * 32 + std::clamp(step, 0, 31));
    path_.frames.push_back(f);
}

void RunRecorder::finish(bool won, int score, int stars, double x, double y) {
    if (!recording_) return;
    run_.end = {rt::Runtime::get().loop().nowMicros() - startUs_, ticks_, won, score, stars, x, y};
    lastRun_ = run_;
    abandon();
}

void RunRecorder::abandon() {
    if (!recording_) return;
    recording_ = false;
    if (rt::Runtime::exists() && rt::Runtime::get().stage())
        rt::Runtime::get().stage()->setInputWatcher(nullptr);
}
