// The real root on the headless backends: its construction, its physics step, and the scene
// behaviour of keys, focus and music that the shell owns.

#include "shell/Plumeroc.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/Bitmap.hpp"
#include "shell/BodyPicture.hpp"
#include "shell/Debug.hpp"
#include "shell/GameScene.hpp"
#include "shell/GameSceneControl.hpp"
#include "sound/SOUND.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

// Counts exact matches of a whole name, used below to tell how often a given piece of music was
// started.
int count(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
}

TEST(PlumerocRoot, BuildsWithScene0RunningAndTheClockOn) {
    HeadlessRoot game;
    Plumeroc& root = game.root();
    // The static pointers must refer to the objects owned by this root, since code elsewhere
    // reaches the sound and scene control through them.
    EXPECT_EQ(Plumeroc::_root, &root);
    EXPECT_EQ(SOUND::_root, root.sounder.get());
    EXPECT_EQ(GameSceneControl::_root, root.gameSceneControl.get());
    EXPECT_EQ(game.sceneNumber(), 0);
    EXPECT_TRUE(game.control().clockRunning());
    EXPECT_TRUE(game.control().keyboardRouting());
    EXPECT_EQ(game.control().updateType(), GameSceneControl::UpdateOnTimer);
    ASSERT_TRUE(root.m_world);
    EXPECT_FLOAT_EQ(root.m_world->GetGravity().y, 10.0f);
    EXPECT_TRUE(root.m_world->GetAllowSleeping());
    // Bottom to top: background, scene panel (holding scene 0), shop panel.
    ASSERT_GE(root.numChildren(), 3);
    EXPECT_EQ(root.getChildAt(0).get(), root.bgBitmap.get());
    EXPECT_EQ(root.getChildAt(1).get(), &root.scenePanel());
    EXPECT_EQ(root.getChildAt(2).get(), &root.shopPanel());
    // The update dialogs, when there are any, cover everything.
    if (root.updateLayer)
        EXPECT_EQ(root.getChildAt(root.numChildren() - 1), root.updateLayer);
    else
        EXPECT_EQ(root.numChildren(), 3);
    EXPECT_EQ(GameSceneControl::DefaultPanel, &root.scenePanel());
    EXPECT_EQ(game.control().currentGameScene()->parent(), &root.scenePanel());
    // A scene has two kinds of parent: parent() is the display object that holds it, here the
    // scene panel, while isParent refers to the root itself.
    EXPECT_EQ(game.control().currentGameScene()->isParent, &root);
    EXPECT_TRUE(root.onStage());
}

TEST(PlumerocRoot, EveryScenesParentIsTheRoot) {
    HeadlessRoot game;
    // Eight scenes means valid scene numbers run from 0 to 7.
    ASSERT_EQ(game.control().scenes().size(), 8u);
    for (auto& s : game.control().scenes()) EXPECT_EQ(s->isParent, &game.root());
}

// Puts bodies into the real root's world and lets its clock step them, so the test covers the path
// from tick to world step to picture position.
class PhysicsStep : public ::testing::Test {
  protected:
    // Adds a falling circle at (2, 1) in world units. The user value is stored unchanged in the
    // body, and it alone decides whether the root moves a picture along with the body.
    b2Body* body(uintptr_t user) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(2, 1);
        def.userData.pointer = user;
        b2Body* b = game.root().m_world->CreateBody(&def);
        b2CircleShape c;
        c.m_radius = 0.4f;
        // The density of 1 gives the dynamic body its mass from the shape.
        b->CreateFixture(&c, 1.0f);
        return b;
    }
    HeadlessRoot game;
};

TEST_F(PhysicsStep, APictureFollowsItsBodyAndDriftsItsTurn) {
    auto pic = rt::make<rt::Bitmap>();
    b2Body* b = body(BodyPicture::mark(pic));
    game.ticks(30);                                      // one world second
    // Free fall from 1 gives 1 + 0.5 * 10 * 1 = 6 after one second. Stepping in discrete ticks
    // lands slightly lower than the formula, about 5.17 fallen for 30 equal steps, hence the
    // margin of 0.3.
    EXPECT_NEAR(b->GetPosition().y, 1 + 0.5 * 10, 0.3);  // fell under gravity 10
    // One world unit is 30 stage pixels, so the body's x of 2 puts the picture at 60.
    EXPECT_NEAR(pic->x(), b->GetPosition().x * 30.0, 1e-3);
    EXPECT_NEAR(pic->y(), b->GetPosition().y * 30.0, 1e-3);
    // The picture turns although the body was given no spin. The limit of 150 allows an average
    // turn of less than 5 a tick over the 30 ticks.
    EXPECT_NE(pic->rotation(), 0);
    EXPECT_LT(std::abs(pic->rotation()), 5 * 30);
}

TEST_F(PhysicsStep, NothingMovesWhileTheWorldIsPaused) {
    auto pic = rt::make<rt::Bitmap>();
    b2Body* b = body(BodyPicture::mark(pic));
    // A few ticks first give the body speed and the picture a position and turn of its own, so the
    // pause is tested on something already moving. The values are read after the flag is set and
    // compared 20 ticks later.
    game.ticks(3);
    game.root().worldPause = true;
    b2Vec2 at = b->GetPosition();
    double x = pic->x(), y = pic->y(), turn = pic->rotation();
    game.ticks(20);
    EXPECT_EQ(b->GetPosition().y, at.y);
    EXPECT_EQ(pic->y(), y);
    EXPECT_EQ(pic->x(), x);
    EXPECT_EQ(pic->rotation(), turn);
    game.root().worldPause = false;
    game.ticks(1);
    EXPECT_GT(b->GetPosition().y, at.y);
}

// Three user values that BodyPicture::mark did not make: a pointer to an unrelated struct, a bare
// pointer to a real bitmap, and zero. The step must tell them from marked ones without writing
// through them, while the bodies still fall.
TEST_F(PhysicsStep, ABodyWhoseUserIsNoPictureIsSteppedButItsUserUntouched) {
    struct Other {
        double x = 7;
    } other;
    auto unmarked = rt::make<rt::Bitmap>();
    b2Body* a = body(reinterpret_cast<uintptr_t>(&other));
    // Even the address of a genuine display object does not count as a picture; being marked is
    // what matters. The bitmap's y therefore stays 0.
    b2Body* b = body(reinterpret_cast<uintptr_t>(static_cast<rt::DisplayObject*>(unmarked.get())));
    b2Body* c = body(0);
    game.ticks(5);
    for (b2Body* x : {a, b, c}) EXPECT_GT(x->GetPosition().y, 1.0f);
    EXPECT_EQ(other.x, 7);
    EXPECT_EQ(unmarked->y(), 0);
}

TEST_F(PhysicsStep, NoStepWhileTheApplicationHasNoFocus) {
    b2Body* b = body(0);
    game.loseFocus();
    game.ticks(10);
    // Ten ticks' worth of time passes without moving the body from its start at 1. After the
    // return a single tick is enough to move it.
    EXPECT_FLOAT_EQ(b->GetPosition().y, 1.0f);
    game.gainFocus();
    game.ticks(1);
    EXPECT_GT(b->GetPosition().y, 1.0f);
}

// The base scene's pause and resume of sound across a focus loss (the other games screen has
// the base behaviour).
TEST(SceneFocus, MusicPlayingIsPausedAndResumedFromTheSamePosition) {
    HeadlessRoot game;
    game.scene(7);
    game.sound().PlayMusic("BG_SOUND01");
    game.sound().PlaySound("GAME_Hit");
    // Forty ticks of 30 ms let the music reach 1200 ms, the position checked below.
    game.ticks(40);
    game.loseFocus();
    EXPECT_TRUE(game.sound().pauseMusic);
    EXPECT_TRUE(game.sound().pauseSound);
    // Effects are dropped on a focus loss, not held for later; the music entry stays in its list
    // with its position.
    EXPECT_TRUE(game.sound().effectList().empty());
    double at = game.sound().musicList()[0]->position();
    EXPECT_NEAR(at, 1200, 1);
    // Ten seconds pass without focus. They must not count towards the music, so the resumed start
    // is compared with the position read before this.
    game.advance(10000);
    game.gainFocus();
    EXPECT_FALSE(game.sound().pauseMusic);
    EXPECT_FALSE(game.sound().pauseSound);
    auto& log = *game.runtime().sound().log();
    EXPECT_EQ(log.back().name, "BG_SOUND01");
    // A resume appears in the sound log as a new start of the same name, beginning at the stored
    // position instead of 0.
    EXPECT_NEAR(log.back().startMs, at, 1);
    EXPECT_FALSE(log.back().stopped);
}

TEST(SceneFocus, MusicThePlayerMutedStaysMutedAfterTheReturn) {
    HeadlessRoot game;
    game.scene(7);
    game.sound().PlayMusic("BG_SOUND01");
    game.sound().pauseAllMusic(true);  // the pause board's music toggle
    // Nothing may be started by the return, so the number of starts is taken after the mute and
    // must be unchanged at the end. The effects group was not muted beforehand and does come back.
    auto before = game.started().size();
    game.loseFocus();
    game.gainFocus();
    EXPECT_TRUE(game.sound().pauseMusic);
    EXPECT_FALSE(game.sound().pauseSound);
    EXPECT_EQ(game.started().size(), before);
}

// What a focus loss does to sound, by scene: the intro leaves it alone, the title forgets its
// music but keeps effects, the others pause both groups.
TEST(SceneFocus, EachSceneHandlesSoundOnFocusLossItsOwnWay) {
    // The expected state right after the loss, before any return. musicPaused is compared only if
    // a music entry is left, so its value in the row for scene 1 has no effect.
    struct Case {
        int scene;
        size_t music;  // music entries left
        bool musicPaused;
        bool pauseMusic, pauseSound;
        size_t effects;  // effect entries left
    };
    for (const Case& c : {Case{0, 1, false, false, false, 1}, Case{1, 0, false, false, false, 1},
                          Case{7, 1, true, true, true, 0}}) {
        HeadlessRoot game;
        game.scene(c.scene);
        // Clears music the scene may have started on its own, such as the title's. The list then
        // holds just the piece played here, and the expected sizes of 0 or 1 are exact.
        game.sound().stopAllMusic();
        game.sound().PlayMusic("BG_SOUND01");
        game.sound().PlaySound("GAME_Hit");
        game.loseFocus();
        auto& s = game.sound();
        // This has to be an ASSERT, because the next check reads the first entry and needs the
        // list to have one.
        ASSERT_EQ(s.musicList().size(), c.music) << c.scene;
        if (c.music) {
            EXPECT_EQ(s.musicList()[0]->pause(), c.musicPaused) << c.scene;
        }
        EXPECT_EQ(s.pauseMusic, c.pauseMusic) << c.scene;
        EXPECT_EQ(s.pauseSound, c.pauseSound) << c.scene;
        EXPECT_EQ(s.effectList().size(), c.effects) << c.scene;
    }
}

TEST(Title, BackOnTheTitleExits) {
    HeadlessRoot game;
    game.scene(1);
    EXPECT_TRUE(game.key(rt::keys::BACK));
    EXPECT_TRUE(game.runtime().exited());
}

TEST(Title, BackElsewhereLeavesTheApplicationOpen) {
    // Scene 3 is left out because Back there leads to the title, which has its own test below. In
    // the scenes listed the number must also stay the same.
    for (int n : {0, 2, 5, 6, 7}) {
        HeadlessRoot game;
        game.scene(n);
        game.key(rt::keys::BACK);
        EXPECT_FALSE(game.runtime().exited()) << n;
        EXPECT_EQ(game.sceneNumber(), n);
    }
}

TEST(Title, KeysWriteTheirDebugLines) {
    HeadlessRootOptions opt;
    // The overlay has to be attached, since debug lines are dropped without one.
    opt.debugOverlay = true;
    HeadlessRoot game(opt);
    game.scene(1);
    // Menu comes before Back because Back exits the application. Each key writes one line, giving
    // the total of 2.
    game.key(rt::keys::MENU);
    EXPECT_FALSE(game.runtime().exited());
    EXPECT_NE(Debug::log().find("<font color='#ff9900'>keyboard: Menu</font>"), std::string::npos);
    game.key(rt::keys::BACK);
    EXPECT_NE(Debug::log().find("<font color='#ff9900'>keyboard: Back</font>"), std::string::npos);
    EXPECT_EQ(Debug::lineCount(), 2);
}

TEST(Title, TheTitleMusicPlaysOnAcrossMenusAndRestartsAfterAFocusLoss) {
    HeadlessRoot game;
    game.scene(1);
    EXPECT_TRUE(game.root().IntroMusic);
    game.scene(3);
    game.scene(7);
    game.scene(1);
    game.scene(2);
    // Scene 1 is entered twice and scenes 3, 7 and 2 in between and after, yet the piece has been
    // started once: entering the title while its music plays does not start it again.
    EXPECT_EQ(count(game.started(), "GAME_Intro"), 1);
    game.scene(1);
    game.loseFocus();
    EXPECT_TRUE(game.sound().musicList().empty());
    EXPECT_FALSE(game.sound().pauseMusic);
    game.gainFocus();
    EXPECT_EQ(count(game.started(), "GAME_Intro"), 2);
    // Unlike the other screens the title does not resume from a stored position. Its music entry
    // was removed on the loss, so the return makes a second start at 0.
    EXPECT_EQ(game.runtime().sound().log()->back().startMs, 0);
}

TEST(Title, AReturnWithMusicMutedOnlyMakesTheTitleMusicWait) {
    HeadlessRoot game;
    game.scene(1);
    game.sound().pauseAllMusic(true);
    game.loseFocus();
    game.gainFocus();
    // With music muted the title's request is remembered by name and not played, so the start
    // count stays at the 1 from the first entry.
    EXPECT_EQ(game.sound().waitingMusic(), "GAME_Intro");
    EXPECT_EQ(count(game.started(), "GAME_Intro"), 1);
}

TEST(Intro, AFocusReturnGoesToTheTitle) {
    HeadlessRoot game;
    // A new root is in scene 0, so no scene change is needed first. The loss alone leaves the
    // number as it is; the switch comes with the return.
    game.loseFocus();
    EXPECT_EQ(game.sceneNumber(), 0);
    game.gainFocus();
    EXPECT_EQ(game.sceneNumber(), 1);
    EXPECT_TRUE(game.control().currentGameScene()->isUpDate);
}

TEST(LevelSelect, BackReturnsToTheTitle) {
    HeadlessRootOptions opt;
    opt.debugOverlay = true;
    HeadlessRoot game(opt);
    game.scene(3);
    game.key(rt::keys::MENU);  // the level select has no Menu action
    EXPECT_EQ(game.sceneNumber(), 3);
    // The overlay is on, so a count of 0 shows that Menu wrote nothing here, in contrast to the
    // title.
    EXPECT_EQ(Debug::lineCount(), 0);
    game.key(rt::keys::BACK);
    EXPECT_EQ(game.sceneNumber(), 1);
    EXPECT_FALSE(game.runtime().exited());
    EXPECT_EQ(Debug::lineCount(), 1);
    EXPECT_NE(Debug::log().find("<font color='#ff9900'>keyboard: Back</font>"), std::string::npos);
}

}  // namespace
