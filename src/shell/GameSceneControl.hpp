#pragma once
// Scene control: holds the scenes, switches between them, runs the one clock that drives all
// per-tick work, routes the Back and Menu keys to the scene on screen, and stops and restarts
// the clock when the application loses and regains focus.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/CurrentInstance.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Event.hpp"
#include "runtime/EventLoop.hpp"
#include "runtime/Scoped.hpp"
#include "shell/GameConstants.hpp"
#include "shell/SceneId.hpp"

class GameScene;

class GameSceneControl : public rt::EventDispatcher {
  public:
    GameSceneControl();  // records itself as GameSceneControl::_root
    ~GameSceneControl() override;

    static GameSceneControl* _root;
    // Where scenes attach; none: they attach to the main object.
    static rt::Container* DefaultPanel;
    // The main object given to init (the root).
    static rt::Container* MainGameScene;

    static constexpr const char* START_COMPLETE = "startComplete";
    static constexpr const char* END_COMPLETE = "endComplete";
    static constexpr const char* Stage_Deactive = "stageDeactive";
    static constexpr const char* Stage_Active = "stageActive";
    static constexpr const char* UpdateOnTimer = "onTimer";
    static constexpr const char* UpdateOnFrame = "onFrame";
    static constexpr const char* UpdateNull = "";

    static constexpr int kNoScene = 9999;

    // Called on every tick after the scene's update (the root's physics step).
    std::function<void()> OnUpdate;

    // Takes the scenes in order (a scene's number is its place), gives each the main object as
    // isParent, switches to scene 0, then watches the main object for focus loss.
    void init(rt::Container* main, std::vector<std::shared_ptr<GameScene>> scenes);

    // The one door to a scene: ends the current scene and starts that one, both before it
    // returns. A number outside the table is traced and changes nothing.
    void setGameScene(SceneId id);
    // The same on the game's scene control (GameSceneControl::_root), if there is one: what
    // scenes call.
    static void open(SceneId id);

    // "onTimer" (a repeating timer of periodMs), "onFrame" (one tick per displayed frame) or ""
    // (no ticks). Setting the type in force restarts it.
    void setUpdateType(const std::string& type, double periodMs = game::kTickMs);

    // true installs the Back/Menu routing on the main object's stage; false removes it.
    void openKeyboardLock(bool on);

    // The timer clock's next tick (ms on the loop's clock; none when it does not run on a timer),
    // and a restart of it with its next tick at dueMs (a replay puts the ticks back in phase).
    std::optional<double> nextTickDue() const;
    void restartClockAt(double dueMs);

    // For the headless driver and tests; the game itself never reads the scene number.
    int currentSceneNumber() const { return current_; }
    bool isCurrent(SceneId id) const { return current_ == sceneNumber(id); }
    GameScene* currentGameScene() const;
    const std::vector<std::shared_ptr<GameScene>>& scenes() const { return scenes_; }
    const std::string& updateType() const { return updateType_; }
    bool clockRunning() const;
    bool keyboardRouting() const { return keys_.connected(); }

  private:
    void startCurrent();
    void tick();
    void startClock();
    void stopClock();
    void watchFocusLoss();
    void watchFocusReturn();
    void onFocusLost();
    void onFocusReturned();

    std::vector<std::shared_ptr<GameScene>> scenes_;
    int current_ = kNoScene;
    std::string updateType_;
    double periodMs_ = game::kTickMs;
    std::unique_ptr<rt::Timer> timer_;
    rt::ScopedConnection frame_;
    rt::ScopedConnection keys_, inputLost_;
    rt::ScopedConnection focus_;
    std::weak_ptr<void> mainAlive_;
    rt::CurrentInstance<GameSceneControl> currentInstance_{_root, this};
};
