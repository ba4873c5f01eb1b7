// Scene control on its own: the switch protocol, the clock, key routing and focus.

#include "shell/GameSceneControl.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Runtime.hpp"
#include "shell/GameScene.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

using Log = std::vector<std::string>;

// A scene that writes down each operation with the scene number current at that moment.
class Probe : public GameScene {
  public:
    // The log is held by reference and shared by the three probes, so entries from different
    // scenes land in one sequence and their relative order can be checked.
    Probe(int id, Log& log) : id_(id), log_(log) {}
    // These two switches decide whether the probe calls the base onStart and onEnd. The base call
    // is what reports completion to the control, so clearing a switch imitates a scene that
    // records the operation but does not finish it.
    bool completesStart = true;
    bool completesEnd = true;

    void onStart() override {
        note("start");
        if (completesStart) GameScene::onStart();
    }
    void onUpdate() override { note("update"); }
    void Key_Back() override { note("back"); }
    void Key_Menu() override { note("menu"); }
    void onActive() override { note("active"); }
    void onDeactive() override { note("deactive"); }
    void onEnd() override {
        note("end");
        if (completesEnd) GameScene::onEnd();
    }

  private:
    // The number is read from the control at the moment of the call, not from the probe. An entry
    // such as "0.end@2" therefore shows that scene 0 was ended when the current number was already
    // 2.
    void note(const char* what) {
        log_.push_back(std::to_string(id_) + "." + what + "@" +
                       std::to_string(GameSceneControl::_root->currentSceneNumber()));
    }
    int id_;
    Log& log_;
};

class SceneControlTest : public ::testing::Test {
  protected:
    SceneControlTest() {
        runtime = std::make_unique<rt::Runtime>(testRuntimeConfig(data.path(), docs.path()));
        main = rt::make<rt::Container>();
        panel = rt::make<rt::Container>();
        runtime->stage()->addChild(main);
        main->addChild(panel);
        control = std::make_unique<GameSceneControl>();
        for (int i = 0; i < 3; ++i) scenes.push_back(std::make_shared<Probe>(i, log));
    }
    // The control goes first, while the scenes, panels and runtime it was set up with still exist.
    // The display objects are then released before the runtime.
    ~SceneControlTest() override {
        control.reset();
        scenes.clear();
        main.reset();
        panel.reset();
        runtime.reset();
    }
    void init() {
        // The panel must be in place before init, because init starts scene 0 at once and a
        // started scene is put on this panel.
        GameSceneControl::DefaultPanel = panel.get();
        control->init(main.get(), {scenes.begin(), scenes.end()});
        control->OnUpdate = [this] { log.push_back("hook"); };
        // Drops the "0.start@0" entry that init produces, so each test that uses this helper
        // compares only what it caused itself.
        log.clear();
    }
    // One timer period is 30 ms, so ticks(2) advances the loop by 60 ms.
    void ticks(int n) { runtime->loop().advance(30.0 * n); }

    TempDir data{"plumeroc-data"}, docs{"plumeroc-docs"};
    std::unique_ptr<rt::Runtime> runtime;
    rt::ContainerPtr main, panel;
    std::unique_ptr<GameSceneControl> control;
    std::vector<std::shared_ptr<Probe>> scenes;
    Log log;
};

TEST_F(SceneControlTest, TheFirstSwitchOnlyStartsScene0) {
    // Calls the control directly instead of the init helper, which would clear the start entry
    // this test looks for. No end entry may come before it, since no scene was running.
    GameSceneControl::DefaultPanel = panel.get();
    control->init(main.get(), {scenes.begin(), scenes.end()});
    EXPECT_EQ(log, (Log{"0.start@0"}));
    EXPECT_TRUE(scenes[0]->isUpDate);
    EXPECT_EQ(scenes[0]->parent(), panel.get());
    EXPECT_EQ(GameSceneControl::MainGameScene, main.get());
}

TEST_F(SceneControlTest, ASwitchEndsTheOldSceneWithTheNewNumberThenStartsTheNew) {
    init();
    control->setGameScene(SceneId(2));
    EXPECT_EQ(log, (Log{"0.end@2", "2.start@2"}));
    EXPECT_FALSE(scenes[0]->isUpDate);
    EXPECT_EQ(scenes[0]->parent(), nullptr);
    EXPECT_TRUE(scenes[2]->isUpDate);
    EXPECT_EQ(scenes[2]->parent(), panel.get());
}

TEST_F(SceneControlTest, SwitchingToTheCurrentSceneRestartsIt) {
    init();
    control->setGameScene(SceneId(0));
    EXPECT_EQ(log, (Log{"0.end@0", "0.start@0"}));
    EXPECT_TRUE(scenes[0]->isUpDate);
    EXPECT_EQ(scenes[0]->parent(), panel.get());
}

TEST_F(SceneControlTest, AnEndThatNeverCompletesLeavesTheNewSceneUnstarted) {
    init();
    scenes[0]->completesEnd = false;
    testing::internal::CaptureStderr();
    control->setGameScene(SceneId(1));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, (Log{"0.end@1"}));
    EXPECT_NE(said.find("did not report its end; scene 1 was not started"), std::string::npos)
        << said;
    EXPECT_EQ(control->currentSceneNumber(), 1);
    EXPECT_FALSE(scenes[1]->isUpDate);
}

TEST_F(SceneControlTest, AStartThatNeverCompletesGetsNoTicks) {
    init();
    scenes[1]->completesStart = false;
    testing::internal::CaptureStderr();
    control->setGameScene(SceneId(1));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("scene 1"), std::string::npos) << said;
    EXPECT_NE(said.find("did not report its start; it gets no ticks"), std::string::npos) << said;
    control->setUpdateType(GameSceneControl::UpdateOnTimer);
    log.clear();
    ticks(2);
    EXPECT_EQ(log, (Log{"hook", "hook"}));
}

TEST_F(SceneControlTest, EachTickUpdatesTheSceneThenCallsTheHook) {
    init();
    control->setUpdateType(GameSceneControl::UpdateOnTimer);
    // After 29 ms the first period is not yet over. The next 31 ms bring the total to 60 ms, which
    // is exactly two periods and so two pairs of update and hook.
    runtime->loop().advance(29);
    EXPECT_TRUE(log.empty());
    runtime->loop().advance(31);
    EXPECT_EQ(log, (Log{"0.update@0", "hook", "0.update@0", "hook"}));
}

TEST_F(SceneControlTest, NoTicksWhileUnfocusedAndAFreshTimerOnReturn) {
    init();
    control->setUpdateType(GameSceneControl::UpdateOnTimer);
    ticks(1);
    log.clear();
    runtime->stage()->focusLost();
    ticks(10);
    EXPECT_EQ(log, (Log{"0.deactive@0"}));
    runtime->loop().advance(15);  // halfway into a period: the new timer starts from the return
    log.clear();
    runtime->stage()->focusGained();
    EXPECT_EQ(log, (Log{"0.active@0"}));
    // A timer that kept its old rhythm would fire 15 ms after the return, since focus came back
    // halfway through a period. Silence at 29 ms and a tick at 30 ms show that the period was
    // begun anew.
    runtime->loop().advance(29);
    EXPECT_EQ(log.size(), 1u);
    runtime->loop().advance(1);
    EXPECT_EQ(log, (Log{"0.active@0", "0.update@0", "hook"}));
}

// The control reports focus changes as events on the object given to init, besides calling the
// current scene. The repeated loss must add no entry to either list.
TEST_F(SceneControlTest, TheFocusNotificationsReachTheMainObject) {
    init();
    Log seen;
    auto a =
        main->on(GameSceneControl::Stage_Deactive, [&](rt::Event&) { seen.push_back("deactive"); });
    auto b =
        main->on(GameSceneControl::Stage_Active, [&](rt::Event&) { seen.push_back("active"); });
    runtime->stage()->focusLost();
    runtime->stage()->focusLost();  // a second loss without a return is not a new loss
    runtime->stage()->focusGained();
    EXPECT_EQ(seen, (Log{"deactive", "active"}));
    EXPECT_EQ(log, (Log{"0.deactive@0", "0.active@0"}));
}

// Choosing UpdateNull stops a timer that was running, and regaining focus must not bring it back.
// The log is cleared after the focus changes because the scene still receives those.
TEST_F(SceneControlTest, WithNoUpdateTypeFocusNeitherStopsNorStartsAClock) {
    init();
    control->setUpdateType(GameSceneControl::UpdateOnTimer);
    control->setUpdateType(GameSceneControl::UpdateNull);
    runtime->stage()->focusLost();
    runtime->stage()->focusGained();
    log.clear();
    ticks(5);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(control->clockRunning());
}

TEST_F(SceneControlTest, FrameUpdatesTickOncePerDisplayedFrame) {
    init();
    control->setUpdateType(GameSceneControl::UpdateOnFrame);
    runtime->loop().advance(1000);
    // Hook entries share the log, so only the scene's updates are counted. One second at 60 frames
    // gives about 60, with a margin of one for a frame that falls on the edge of the interval.
    int updates = int(std::count(log.begin(), log.end(), "0.update@0"));
    EXPECT_NEAR(updates, 60, 1);
}

TEST_F(SceneControlTest, AFrameTypeChosenWhileUnfocusedStillTicksOncePerFrame) {
    init();
    control->setUpdateType(GameSceneControl::UpdateOnFrame);
    runtime->stage()->focusLost();
    // Choosing the type again without focus must not leave a second frame listener behind. Two
    // listeners would show up as about 120 updates in the second measured below.
    control->setUpdateType(GameSceneControl::UpdateOnFrame);
    runtime->stage()->focusGained();
    log.clear();
    runtime->loop().advance(1000);
    int updates = int(std::count(log.begin(), log.end(), "0.update@0"));
    EXPECT_NEAR(updates, 60, 1);
}

TEST_F(SceneControlTest, BackAndMenuGoToTheCurrentScene) {
    init();
    control->openKeyboardLock(true);
    control->openKeyboardLock(true);                          // a second install adds nothing
    // The result of keyDown tells whether the default action was suppressed. Back and Menu both
    // reach the scene but differ in this, and 'A' reaches it in neither way.
    EXPECT_TRUE(runtime->stage()->keyDown(rt::keys::BACK));   // default suppressed
    EXPECT_FALSE(runtime->stage()->keyDown(rt::keys::MENU));  // default kept
    runtime->stage()->keyDown('A');
    EXPECT_EQ(log, (Log{"0.back@0", "0.menu@0"}));
    control->openKeyboardLock(false);
    // With routing off again the key adds nothing, so the two earlier entries remain the whole
    // log. It also shows that one close undoes the two opens.
    runtime->stage()->keyDown(rt::keys::BACK);
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
