/*
 * Checks sound playback through channel positions and the backend's log, on a virtual clock that
 * moves with advance(). The fixture writes a one-second WAV and builds the recording backend on
 * its folder; loading gives a sound, and playing that gives a channel and a log entry. The later
 * tests make device backends on the same loop and folder. They choose the audio driver through an
 * environment variable, which must be set before the backend is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "runtime/EventLoop.hpp"
#include "runtime/Sound.hpp"
#include "services_tmpdir.hpp"

namespace {

// A silent 8 kHz, 8-bit mono WAV of the given length.
void writeWav(const std::filesystem::path& file, int ms) {
    // 8000 samples a second of one byte each are 8 bytes per millisecond, so 1000 ms give 8000
    // bytes.
    uint32_t data = uint32_t(8 * ms);
    auto u32 = [](std::ofstream& o, uint32_t v) {
        // WAV numbers are little-endian. Writing the lowest byte first by shifting gives that on
        // any host.
        for (int i = 0; i < 4; ++i) o.put(char(v >> (8 * i)));
    };
    auto u16 = [](std::ofstream& o, uint16_t v) {
        o.put(char(v));
        o.put(char(v >> 8));
    };
    std::ofstream o(file, std::ios::binary);
    o << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: a header of 44 less 8 is 36, plus the
    // samples.
    u32(o, 36 + data);
    o << "WAVEfmt ";
    u32(o, 16);
    // From here: PCM format, one channel, sample rate, bytes per second, bytes per frame, bits per
    // sample. The two rates are equal because a frame is one byte.
    u16(o, 1);
    u16(o, 1);
    u32(o, 8000);
    u32(o, 8000);
    u16(o, 1);
    u16(o, 8);
    o << "data";
    u32(o, data);
    // Unsigned 8-bit samples rest at 0x80, so this and not zero is silence.
    o << std::string(data, '\x80');
}

struct ServicesSound : ::testing::Test {
    // Declared first so that it is removed last, after the backend that was given this folder.
    ServicesTmpDir dir;
    rt::EventLoop loop{rt::EventLoop::ClockKind::Virtual};
    std::unique_ptr<rt::SoundBackend> backend;
    ServicesSound() {
        writeWav(dir.path / "BG_SOUND01.wav", 1000);
        backend = rt::makeRecordingSoundBackend(loop, dir.path.string());
    }
};

}  // namespace

TEST_F(ServicesSound, PositionFollowsVirtualClockThroughLoops) {
    auto s = backend->load("BG_SOUND01");
    EXPECT_DOUBLE_EQ(s->lengthMs(), 1000);
    loop.advance(50);
    auto ch = s->play(200, 1);  // plays 200..1000 twice
    struct Step {
        double advance, position;
        bool playing;
    };
    // While playing, the position is 200 plus the elapsed time modulo 800. After 300 ms it is 500;
    // after 1000 ms the second pass is 200 in, so 400; after 1500 ms it is 900. After 1600 ms both
    // passes are over and it stays at 1000.
    for (Step st : {Step{300, 500, true}, Step{700, 400, true}, Step{500, 900, true},
                    Step{100, 1000, false}, Step{1000, 1000, false}}) {
        loop.advance(st.advance);
        EXPECT_NEAR(ch->position(), st.position, 1e-6) << "at " << loop.now();
        EXPECT_EQ(ch->playing(), st.playing) << "at " << loop.now();
    }
    ASSERT_EQ(backend->log()->size(), 1u);
    const auto& r = backend->log()->front();
    EXPECT_EQ(r.name, "BG_SOUND01");
    EXPECT_EQ(r.startMs, 200);
    EXPECT_EQ(r.loops, 1);
    EXPECT_NEAR(r.startedAt, 50, 1e-6);
    // Started at 50, and two passes of 800 ms end at 1650.
    EXPECT_NEAR(r.endsAt, 1650, 1e-6);
    EXPECT_FALSE(r.stopped);
}

TEST_F(ServicesSound, StopFreezesPositionAndIsLogged) {
    auto s = backend->load("BG_SOUND01");
    auto a = s->play();
    loop.advance(250);
    auto b = s->play(0, 5);  // two playbacks at once
    // Stops one of two channels of the same sound. The other must run on and reach 500 by itself.
    a->stop();
    loop.advance(500);
    EXPECT_FALSE(a->playing());
    EXPECT_NEAR(a->position(), 250, 1e-6);
    EXPECT_TRUE(b->playing());
    EXPECT_NEAR(b->position(), 500, 1e-6);
    a->setVolume(0.25);
    EXPECT_DOUBLE_EQ(a->volume(), 0.25);
    const auto& log = *backend->log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].stopped);
    EXPECT_NEAR(log[0].stoppedAt, 250, 1e-6);
    EXPECT_FALSE(log[1].stopped);
}

TEST_F(ServicesSound, MissingSoundIsSilentAndZeroLong) {
    auto s = backend->load("GAME_nothing");
    EXPECT_EQ(s->lengthMs(), 0);
    // Even with three loops asked for, a sound of no length has nothing to play, so its channel is
    // finished from the start.
    auto ch = s->play(0, 3);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(backend->load("GAME_nothing"), s);  // one sound per name: reported once
    EXPECT_TRUE(backend->silent());
}

TEST_F(ServicesSound, ChannelOutlivingBackendIsSafe) {
    auto ch = backend->load("BG_SOUND01")->play();
    loop.advance(100);
    EXPECT_NEAR(ch->position(), 100, 1e-6);
    backend.reset();
    loop.advance(100);
    EXPECT_NEAR(ch->position(), 100, 1e-6);  // no clock any more: it stands where it was
    ch->stop();
}

namespace {
// Sets a variable for one scope and clears it at the end, also when an ASSERT leaves the test
// early. The destructor unsets it and does not put back an earlier value.
struct EnvVar {
    std::string name;
    EnvVar(const char* n, const char* v) : name(n) { ::setenv(n, v, 1); }
    ~EnvVar() { ::unsetenv(name.c_str()); }
};
}  // namespace

TEST_F(ServicesSound, DeviceBackendFallsBackToSilentWhenNoDeviceOpens) {
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    testing::internal::CaptureStderr();
    auto dev = rt::makeDeviceSoundBackend(loop, dir.path.string());
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(dev->silent());
    // One newline means one line: the fallback is reported once.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    auto ch = dev->load("BG_SOUND01")->play(500);
    loop.advance(100);
    // The silent backend still keeps time: 500 at the start plus 100 on the clock.
    EXPECT_NEAR(ch->position(), 600, 1e-6);
}

// Opened on its own thread, the device (or its absence) is settled by the first use: a failed
// opening still gives the silent backend with its one line.
TEST_F(ServicesSound, DeferredDeviceBackendSettlesByItsFirstUse) {
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    testing::internal::CaptureStderr();
    auto dev = rt::makeDeferredDeviceSoundBackend(loop, dir.path.string());
    ASSERT_NE(dev, nullptr);
    auto ch = dev->load("BG_SOUND01")->play(500);
    // The capture ends after the first use, because the device opens on another thread and its
    // message need not be there earlier.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dev->silent());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    loop.advance(100);
    EXPECT_NEAR(ch->position(), 600, 1e-6);
    // One never used closes cleanly too.
    auto unused = rt::makeDeferredDeviceSoundBackend(loop, dir.path.string());
    unused.reset();
}

// The mixer path itself, on SDL's dummy output: decoding, playing from a position, stopping.
TEST_F(ServicesSound, MixerBackendPlaysFromPositionAndStops) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy");
    auto dev = rt::makeDeviceSoundBackend(loop, dir.path.string());
    // Without the dummy driver the backend is the silent fallback, and the mixer would not be
    // tested.
    if (dev->silent()) GTEST_SKIP() << "no dummy audio driver in this SDL";
    auto s = dev->load("BG_SOUND01");
    EXPECT_NEAR(s->lengthMs(), 1000, 1);
    auto ch = s->play(400, 2);
    EXPECT_TRUE(ch->playing());
    loop.advance(100);
    // Hardly any real time has passed, so the position has to follow the loop's clock and not the
    // mixer.
    EXPECT_NEAR(ch->position(), 500, 1);
    ch->setVolume(0.5);
    ch->stop();
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(dev->load("GAME_missing")->lengthMs(), 0);
    EXPECT_FALSE(dev->load("GAME_missing")->play()->playing());
    // Left playing, so that the backend goes away under a live channel, which must then report
    // that it has stopped.
    auto late = s->play();
    dev.reset();  // handles outliving the backend stay harmless
    EXPECT_FALSE(late->playing());
    late->stop();
}
