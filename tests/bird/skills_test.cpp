// The timed skills: what each sets, how long it lasts, pausing, and how they replace each other.
#include <gtest/gtest.h>

#include "world/WorldFixture.hpp"

namespace {

// SetUp starts the world before each test, which points SkillBox at this scroller; the skills act
// through that shared pointer.
class SkillsTest : public ::testing::Test {
  protected:
    WorldFixture w{corridor(60)};
    void SetUp() override { w.start(); }
    void seconds(double s) { w.game.advance(s * 1000); }
    // crashMode is 0 by default, 1 during a crash and 2 while hiding.
    bool crashing() const { return w.ground->crashMode == 1; }
};

TEST(SkillsAlone, WithNoScrollerEverySkillDoesNothing) {
    TestGame game;
    // The pointer is static and shared between tests, so it is cleared here explicitly.
    SkillBox::ground = nullptr;
    SkillBox::Skill_Crash();
    SkillBox::Skill_Hide();
    SkillBox::Skill_HideBox();
    SkillBox::Skill_Default();
    SkillBox::Skill_Horizon();
    SkillBox::PauseSkill(true);
    SkillBox::PauseSkill(false);
    // Longer than the ten seconds of a crash, so a timer started by mistake would have run out
    // too.
    game.advance(11000);
    auto s = game.started();
    EXPECT_EQ(std::count(s.begin(), s.end(), "GAME_Turkey"), 0);
    EXPECT_EQ(std::count(s.begin(), s.end(), "GAME_Hide"), 0);
}

TEST_F(SkillsTest, StartSetsTheDefaults) {
    EXPECT_EQ(SkillBox::ground, w.ground.get());
    EXPECT_EQ(w.owner.step, 3);
    EXPECT_EQ(w.ground->crashMode, 0);
    EXPECT_EQ(w.hero->FlyMaxSpeed(), 6);
}

TEST_F(SkillsTest, EachSkillSetsItsFlightSpeedAndMode) {
    struct Case {
        void (*start)();
        int state, step, mode, effect;
        double fly, flyMax, fall, fallMax;
        const char* sound;
    } cases[] = {
        {[] { SkillBox::Skill_Crash(); }, 1, 4, 1, 0, 0.8, 8, 0.5, 5, "GAME_Turkey"},
        {[] { SkillBox::Skill_Hide(); }, 2, 5, 2, 1, 0.6, 7, 0.4, 4, "GAME_Hide"},
        {[] { SkillBox::Skill_Default(); }, 0, 3, 0, -1, 0.6, 6, 0.4, 4, nullptr},
        {[] { SkillBox::Skill_Horizon(); }, 0, 3, 0, -1, 0, 0, 0, 0, nullptr},
    };
    // The cases share one world and run in this order, so each skill also has to undo the one
    // before. Default follows Hide and must bring the step from 5 to 3 and the effect from 1 to
    // -1.
    for (const auto& c : cases) {
        // Sounds add up over the run, so the count before the start is needed for comparison. A
        // null name means there is no sound to check.
        int sounds = c.sound ? w.count(c.sound) : 0;
        c.start();
        EXPECT_EQ(w.hero->state(), c.state);
        EXPECT_EQ(w.owner.step, c.step);
        EXPECT_EQ(w.ground->crashMode, c.mode);
        EXPECT_EQ(w.hero->effect(), c.effect);
        EXPECT_EQ(w.hero->FlySpeed(), c.fly);
        EXPECT_EQ(w.hero->FlyMaxSpeed(), c.flyMax);
        EXPECT_EQ(w.hero->FallSpeed(), c.fall);
        EXPECT_EQ(w.hero->FallMaxSpeed(), c.fallMax);
        if (c.sound) {
            EXPECT_EQ(w.count(c.sound), sounds + 1);
        }
    }
    EXPECT_EQ(w.hero->hitRadius(), 10);
    SkillBox::Skill_Crash();
    EXPECT_EQ(w.hero->hitRadius(), 20);
}

TEST_F(SkillsTest, CrashLastsTenSecondsAndASecondPickupRestartsIt) {
    SkillBox::Skill_Crash();
    seconds(8);
    SkillBox::Skill_Crash();
    // 17.9 s after the first pickup and 9.9 s after the second. The first timer would have ended
    // at 10 s, so the crash lasts only because the second pickup replaced it.
    seconds(9.9);
    EXPECT_TRUE(crashing());
    seconds(0.2);
    EXPECT_FALSE(crashing());
    EXPECT_EQ(w.owner.step, 3);
    EXPECT_EQ(w.hero->state(), 0);
}

TEST_F(SkillsTest, HideLastsFiveSeconds) {
    SkillBox::Skill_Hide();
    seconds(4.9);
    EXPECT_EQ(w.ground->crashMode, 2);
    seconds(0.2);
    EXPECT_EQ(w.ground->crashMode, 0);
}

TEST_F(SkillsTest, APauseOfThreeSecondsEndsACrashAtThirteen) {
    SkillBox::Skill_Crash();
    seconds(4);
    SkillBox::PauseSkill(true);
    seconds(3);
    SkillBox::PauseSkill(false);
    // Four seconds ran before the pause, which leaves six. At 4 + 3 + 5.9 = 12.9 s the crash still
    // runs, and 0.2 s later it is over.
    seconds(5.9);
    EXPECT_TRUE(crashing());
    seconds(0.2);
    EXPECT_FALSE(crashing());
}

TEST_F(SkillsTest, TheSweepRunsBesideACrashAndIsNotPaused) {
    SkillBox::Skill_Crash();
    seconds(1);
    SkillBox::Skill_HideBox();
    // The sweep sets removeBox and leaves crashMode alone, which lets the two run side by side on
    // separate timers.
    EXPECT_TRUE(w.ground->removeBox);
    EXPECT_TRUE(crashing());
    SkillBox::PauseSkill(true);
    seconds(2.05);
    EXPECT_FALSE(w.ground->removeBox);  // ran out during the pause
    EXPECT_TRUE(crashing());
    SkillBox::PauseSkill(false);
    seconds(8.9);  // 1 s before the pause, 9 s after it
    EXPECT_TRUE(crashing());
    seconds(0.2);
    EXPECT_FALSE(crashing());
}

TEST_F(SkillsTest, ASecondSweepRestartsItsTwoSeconds) {
    SkillBox::Skill_HideBox();
    seconds(1.5);
    SkillBox::Skill_HideBox();
    // 3.4 s after the first sweep, which alone would have ended at 2 s. The second ends at 1.5 + 2
    // = 3.5 s.
    seconds(1.9);
    EXPECT_TRUE(w.ground->removeBox);
    seconds(0.2);
    EXPECT_FALSE(w.ground->removeBox);
}

TEST_F(SkillsTest, DefaultCancelsTheCrashTimer) {
    SkillBox::Skill_Crash();
    seconds(1);
    SkillBox::Skill_Default();
    w.owner.step = 99;  // a late default start would put it back to 3
    // Goes past the ten seconds at which the cancelled crash would have fallen back to the
    // default.
    seconds(12);
    EXPECT_EQ(w.owner.step, 99);
}

TEST_F(SkillsTest, HorizonHoldsTheHeightWhateverThePlayerDoes) {
    SkillBox::Skill_Crash();
    SkillBox::Skill_Horizon();
    EXPECT_EQ(w.ground->crashMode, 0);
    // The input changes from tick to tick, and so does the pattern in the second loop, yet the
    // height may not move during those twenty ticks.
    for (int i = 0; i < 5; ++i) w.tick(i % 2 == 0);
    double y = w.hero->y();
    for (int i = 0; i < 20; ++i) w.tick(i % 3 == 0);
    EXPECT_EQ(w.hero->y(), y);
}

TEST_F(SkillsTest, AScrollerThatIsGoneIsNoLongerActedOn) {
    SkillBox::Skill_Crash();
    SkillBox::Skill_HideBox();
    // Ending the scroller also clears the shared pointer, which both timers and the later
    // Skill_Hide depend on.
    w.ground.reset();
    EXPECT_EQ(SkillBox::ground, nullptr);
    seconds(11);  // the timers end harmlessly
    SkillBox::Skill_Hide();
}

}  // namespace
