// The sound registry over the recording backend: what plays, from where, and what a pause keeps.

#include "sound/SOUND.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "runtime/Runtime.hpp"
#include "support/CaseName.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

// Each test gets a fresh runtime on its own temporary folders and one SOUND playing through it.
// The checks mostly read the backend's log, where a playback keeps its record after it is stopped,
// so a record's index is its start order.
class SoundTest : public ::testing::Test {
  protected:
    SoundTest() {
        runtime = std::make_unique<rt::Runtime>(testRuntimeConfig(data.path(), docs.path()));
        sound = std::make_unique<SOUND>();
    }
    ~SoundTest() override {
        // The registry is released first, while the runtime it plays through still exists.
        sound.reset();
        runtime.reset();
    }
    // The log comes as a pointer and is dereferenced unchecked, so the fixture relies on
    // testRuntimeConfig choosing the recording backend.
    const std::vector<rt::PlaybackRecord>& log() { return *runtime->sound().log(); }
    void advance(double ms) { runtime->loop().advance(ms); }
    // Playbacks started and not stopped, by name.
    std::vector<std::string> playing() {
        std::vector<std::string> names;
        for (auto& r : log())
            if (!r.stopped) names.push_back(r.name);
        return names;
    }

    // Declared first because the constructor body reads both paths, and so that the folders are
    // removed only after the runtime is gone.
    TempDir data{"plumeroc-data"}, docs{"plumeroc-docs"};
    std::unique_ptr<rt::Runtime> runtime;
    std::unique_ptr<SOUND> sound;
};

TEST_F(SoundTest, MusicAndEffectsPlayWithTheirDefaults) {
    EXPECT_EQ(SOUND::_root, sound.get());
    sound->PlayMusic("GAME_Intro");
    sound->PlaySound("GAME_Hit");
    // An ASSERT, because the lines below index the log and must not run on a shorter one.
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[0].name, "GAME_Intro");
    EXPECT_EQ(log()[0].loops, 9999);
    EXPECT_EQ(log()[0].startMs, 0);
    EXPECT_EQ(log()[1].name, "GAME_Hit");
    EXPECT_EQ(log()[1].loops, 0);
    EXPECT_EQ(sound->musicList().size(), 1u);
    EXPECT_EQ(sound->effectList().size(), 1u);
}

TEST_F(SoundTest, PlayingANameAgainReusesItsEntryAndOverlapsTheOldPlayback) {
    sound->PlaySound("GAME_Hit");
    sound->PlaySound("GAME_Hit");
    EXPECT_EQ(sound->effectList().size(), 1u);
    EXPECT_EQ(playing(), (std::vector<std::string>{"GAME_Hit", "GAME_Hit"}));
    // Stop reaches only the newest playback; the older one runs on to its end.
    sound->StopSound("GAME_Hit");
    // One stop drops the entry although record 0 is still unstopped, so an empty list does not
    // mean silence.
    EXPECT_TRUE(sound->effectList().empty());
    EXPECT_FALSE(log()[0].stopped);
    EXPECT_TRUE(log()[1].stopped);
}

TEST_F(SoundTest, PausedMusicResumesFromWhereItStood) {
    sound->PlayMusic("GAME_Intro");
    advance(1200);
    sound->pauseAllMusic(true);
    // The backend sees a pause as a stop; the position to resume from is kept in the registry's
    // entry.
    EXPECT_TRUE(log()[0].stopped);
    // Time passed while paused must not count: a second pause that read the clock again would give
    // 6200 instead of 1200.
    advance(5000);
    sound->pauseAllMusic(true);  // pausing twice keeps the first position
    EXPECT_NEAR(sound->musicList()[0]->position(), 1200, 1);
    sound->pauseAllMusic(false);
    // Resuming starts a new playback, record 1, with the kept position as its start offset and the
    // same loop count as before.
    ASSERT_EQ(log().size(), 2u);
    EXPECT_NEAR(log()[1].startMs, 1200, 1);
    EXPECT_EQ(log()[1].loops, 9999);
    sound->pauseAllMusic(false);  // resuming what is not paused starts nothing
    EXPECT_EQ(log().size(), 2u);
}

// The edge cases of music requested while music is paused and of effects paused as a group.
struct PauseCase {
    // Printed on failure and also turned into the test's name by NameByWhat, so two cases must
    // differ in their letters or digits, not just in punctuation.
    const char* what;
    std::function<void(SOUND&)> act;
    std::vector<std::string> playingAfter;  // playbacks running at the end, in start order
    // The name waitingMusic() must report at the end, empty when no music waits.
    std::string waiting;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PauseCase.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.what; }

class SoundPauseTable : public SoundTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(SoundPauseTable, Holds) {
    GetParam().act(*sound);
    EXPECT_EQ(playing(), GetParam().playingAfter) << GetParam().what;
    EXPECT_EQ(sound->waitingMusic(), GetParam().waiting) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundPauseTable,
    ::testing::Values(PauseCase{"music asked for while paused waits",
                                [](SOUND& s) {
                                    // The pause holds even with no music in the list: it applies
                                    // to what is asked for later.
                                    s.pauseAllMusic(true);
                                    s.PlayMusic("BG_SOUND01");
                                },
                                {},
                                "BG_SOUND01"},
                      PauseCase{"on resume paused entries go on, then the waiting name plays",
                                [](SOUND& s) {
                                    s.PlayMusic("GAME_Intro");
                                    s.pauseAllMusic(true);
                                    s.PlayMusic("BG_SOUND01");
                                    // The log ends with three records: GAME_Intro stopped by the
                                    // pause, GAME_Intro resumed, then BG_SOUND01. playing() skips
                                    // the first, which leaves the two names in this order.
                                    s.pauseAllMusic(false);
                                },
                                {"GAME_Intro", "BG_SOUND01"},
                                ""},
                      PauseCase{"only the last of two waiting names plays",
                                [](SOUND& s) {
                                    s.pauseAllMusic(true);
                                    s.PlayMusic("BG_SOUND01");
                                    // There is room for one waiting name, so this request replaces
                                    // BG_SOUND01, which is never started.
                                    s.PlayMusic("BG_SOUND02");
                                    s.pauseAllMusic(false);
                                },
                                {"BG_SOUND02"},
                                ""},
                      PauseCase{"stopping all music keeps the waiting name",
                                [](SOUND& s) {
                                    s.PlayMusic("GAME_Intro");
                                    s.PlayMusic("BG_SOUND01");
                                    s.pauseAllMusic(true);
                                    s.PlayMusic("BG_SOUND02");
                                    // The pause is still on here, so BG_SOUND02 goes on waiting
                                    // while the two paused entries are dropped.
                                    s.stopAllMusic();
                                },
                                {},
                                "BG_SOUND02"},
                      PauseCase{"an effect asked for while effects are paused is lost",
                                [](SOUND& s) {
                                    s.pauseAllSound(true);
                                    s.PlaySound("GAME_Hit");
                                    // Effects have no counterpart to the waiting music name, so
                                    // lifting the pause has nothing to start.
                                    s.pauseAllSound(false);
                                },
                                {},
                                ""},
                      PauseCase{"pausing effects stops them for good",
                                [](SOUND& s) {
                                    s.PlaySound("GAME_Hit");
                                    s.PlaySound("GAME_HitBox");
                                    // Unlike music, paused effects keep no entry or position, so
                                    // the next call cannot bring them back.
                                    s.pauseAllSound(true);
                                    s.pauseAllSound(false);
                                },
                                {},
                                ""},
                      PauseCase{"stopping a name that is not playing does nothing",
                                [](SOUND& s) {
                                    s.PlayMusic("GAME_Intro");
                                    s.StopMusic("BG_SOUND01");
                                },
                                {"GAME_Intro"},
                                ""}),
    NameByWhat());

TEST_F(SoundTest, StopAllMusicRemovesPausedEntriesToo) {
    sound->PlayMusic("GAME_Intro");
    sound->PlayMusic("BG_SOUND01");
    sound->pauseAllMusic(true);
    sound->stopAllMusic();
    EXPECT_TRUE(sound->musicList().empty());
    // Resuming is the real check: a paused entry left behind would start a new playback here.
    sound->pauseAllMusic(false);
    EXPECT_TRUE(playing().empty());
}

TEST_F(SoundTest, PausingEffectsEmptiesTheirList) {
    sound->PlaySound("GAME_Hit");
    sound->pauseAllSound(true);
    EXPECT_TRUE(sound->effectList().empty());
    // The flag outlives the emptied list, which is how later effect requests can still be refused.
    EXPECT_TRUE(sound->pauseSound);
}

TEST_F(SoundTest, AMissingResourceIsAnEntryThatPlaysNothingHarmful) {
    // An unknown name still gets an entry, so pause, resume and stop below all have to cope with
    // one that has no sound behind it. What the backend logs for it is not checked.
    sound->PlayMusic("NO_SUCH_SOUND");
    ASSERT_EQ(sound->musicList().size(), 1u);
    sound->pauseAllMusic(true);
    sound->pauseAllMusic(false);
    sound->StopMusic("NO_SUCH_SOUND");
    EXPECT_TRUE(sound->musicList().empty());
}

}  // namespace
