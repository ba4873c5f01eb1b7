#pragma once
// The real game on the headless backends, built the same way the executable builds it: virtual
// time, recording sound, fresh temporary data and documents folders. Tests read like play:
// advance ticks, tap, press keys, lose focus, then look at the objects, the store or the sound.
//
//   HeadlessRoot game;
//   game.scene(1);
//   game.key(rt::keys::BACK);
//   EXPECT_TRUE(game.runtime().exited());

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameHost.hpp"
#include "app/HeadlessState.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameConstants.hpp"
#include "shell/SceneId.hpp"

class Plumeroc;
class GameSceneControl;
class SOUND;

// The runtime every test runs on: the headless driver's (virtual clock, recording sound,
// offline, URLs recorded, the fixed seed) with the build's assets and the given data and
// documents folders.
rt::RuntimeConfig testRuntimeConfig(const std::filesystem::path& data,
                                    const std::filesystem::path& docs);

// A fresh temporary folder, removed with everything in it on destruction.
class TempDir {
  public:
    explicit TempDir(const std::string& tag = "plumeroc");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct HeadlessRootOptions {
    bool debugOverlay = false;
    // Runs between the runtime's making and the game's (registers extensions, fills the data
    // folder with a saved game, ...).
    std::function<void(const std::filesystem::path& dataDir)> beforeGame;
};

class HeadlessRoot {
  public:
    static constexpr double kTickMs = game::kTickMs;

    explicit HeadlessRoot(const HeadlessRootOptions& opt = {});
    ~HeadlessRoot();

    rt::Runtime& runtime() { return *runtime_; }
    rt::Stage& stage() { return *runtime_->stage(); }
    Plumeroc& root();
    GameSceneControl& control();
    SOUND& sound();
    const std::filesystem::path& dataDir() const { return data_.path(); }
    const std::filesystem::path& documentsDir() const { return docs_.path(); }

    // Time: n ticks of 30 ms, or ms milliseconds.
    void ticks(int n) { advance(n * kTickMs); }
    void advance(double ms);
    double now() const;

    // Input in stage coordinates.
    void tap(double x, double y);
    void touchBegin(double x, double y, int id = 0);
    void touchEnd(double x, double y, int id = 0);
    void press(double x, double y, bool ctrl = false);
    void release(double x, double y, bool ctrl = false);
    void move(double x, double y);
    bool key(int code);  // true when the default action was suppressed
    void loseFocus();
    void gainFocus();

    // Scene control's switch (by id, or by number as the driver's `scene N`), the current scene
    // number.
    void scene(SceneId id);
    void scene(int n);
    int sceneNumber() const;

    // Controls by display name, as a player sees them: the topmost shown object of that name
    // that input would reach at its centre (null when none is on screen).
    rt::DisplayObject* findControl(const std::string& name);
    // A finger tap (touch and the click it makes) or a plain mouse click on the named control's
    // centre; false, doing nothing, when it is not on screen.
    bool tapControl(const std::string& name);
    bool clickControl(const std::string& name);

    // Names of every playback started so far, in order.
    std::vector<std::string> started() const;
    // The driver's state object.
    nlohmann::json state() { return state_.build(); }

    // Tears the game down and builds it again on the same runtime and folders (a restart).
    void rebuild();
    // Closes the store, puts a folder where its file was and opens it again: from then on it
    // runs in memory only (the opening says so on stderr).
    void storeInMemoryOnly();

  private:
    TempDir data_;
    TempDir docs_;
    HeadlessRootOptions opt_;
    std::unique_ptr<rt::Runtime> runtime_;
    std::unique_ptr<GameHost> game_;
    HeadlessState state_;
};
