#include "shell/GameSceneControl.hpp"

#include "runtime/Buttons.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameScene.hpp"
#include "shell/Plumeroc.hpp"

GameSceneControl* GameSceneControl::_root = nullptr;
rt::Container* GameSceneControl::DefaultPanel = nullptr;
rt::Container* GameSceneControl::MainGameScene = nullptr;

GameSceneControl::GameSceneControl() = default;

GameSceneControl::~GameSceneControl() {
    stopClock();
    if (currentInstance_.current()) {
        DefaultPanel = nullptr;
        MainGameScene = nullptr;
    }
}

GameScene* GameSceneControl::currentGameScene() const {
    if (current_ < 0 || current_ >= int(scenes_.size())) return nullptr;
    return scenes_[size_t(current_)].get();
}

void GameSceneControl::init(rt::Container* main, std::vector<std::shared_ptr<GameScene>> scenes) {
    scenes_ = std::move(scenes);
    MainGameScene = main;
    mainAlive_ = main ? main->lifeToken() : std::weak_ptr<void>();
    // The main object is the root in the game; a bare container (a test's) gives no root.
    Plumeroc* root = (Plumeroc::_root && main == static_cast<rt::Container*>(Plumeroc::_root))
                         ? Plumeroc::_root
                         : nullptr;
    for (auto& s : scenes_) s->isParent = root;
    setGameScene(SceneId::Intro);
    watchFocusLoss();
}

void GameSceneControl::open(SceneId id) {
    if (_root) _root->setGameScene(id);
}

void GameSceneControl::setGameScene(SceneId id) {
    const int n = sceneNumber(id);
    if (n < 0 || n >= int(scenes_.size())) {
        if (rt::Runtime::exists())
            rt::Runtime::get().trace("GameSceneControl: no scene " + std::to_string(n));
        return;
    }
    if (current_ < int(scenes_.size())) {
        // The new scene starts from inside the old one's end, when it reports its end complete.
        bool ended = false;
        rt::ScopedConnection listening = on(END_COMPLETE, [this, &ended](rt::Event&) {
            ended = true;
            startCurrent();
        });
        auto old = scenes_[size_t(current_)];
        current_ = n;
        old->onEnd();
        listening.remove();  // only this end starts the next scene
        if (!ended && rt::Runtime::exists())
            rt::Runtime::get().trace("GameSceneControl: scene " + old->name() +
                                     " did not report its end; scene " + std::to_string(n) +
                                     " was not started");
    } else {
        current_ = n;
        startCurrent();
    }
}

void GameSceneControl::startCurrent() {
    auto scene = scenes_[size_t(current_)];
    rt::ScopedConnection listening = on(START_COMPLETE, [this](rt::Event&) {
        if (auto* s = currentGameScene()) s->isUpDate = true;
    });
    scene->onStart();
    listening.remove();  // only this start
    // A start reported late (or never) finds nobody listening: the scene would sit on screen
    // without a tick. Say so, since nothing else would.
    if (!scene->isUpDate && rt::Runtime::exists())
        rt::Runtime::get().trace("GameSceneControl: scene " + std::to_string(current_) + " (" +
                                 scene->name() + ") did not report its start; it gets no ticks");
}

void GameSceneControl::tick() {
    // Held: an update may switch scenes or drop the last reference to this one.
    if (auto* s = currentGameScene(); s && s->isUpDate) {
        auto keep = scenes_[size_t(current_)];
        keep->onUpdate();
    }
    if (OnUpdate) {
        // The hook runs from a copy, so it may replace or clear OnUpdate without destroying the
        // function being run.
        auto hook = OnUpdate;
        hook();
    }
}

bool GameSceneControl::clockRunning() const {
    return (timer_ && timer_->running()) || frame_.connected();
}

void GameSceneControl::stopClock() {
    if (updateType_ == UpdateOnTimer) {
        if (timer_) timer_->stop();
        timer_.reset();
    } else if (updateType_ == UpdateOnFrame) {
        frame_.remove();  // the clock stops (focus lost, another type) while control lives on
    }
}

void GameSceneControl::startClock() {
    if (updateType_ == UpdateOnTimer) {
        timer_ =
            std::make_unique<rt::Timer>(rt::Runtime::get().loop(), periodMs_, [this] { tick(); });
        timer_->start();
    } else if (updateType_ == UpdateOnFrame) {
        // A type chosen while unfocused is already listening when focus returns: one listener,
        // or every frame would tick twice.
        frame_.remove();
        if (MainGameScene && !mainAlive_.expired())
            frame_ = MainGameScene->on(rt::events::ENTER_FRAME, [this](rt::Event&) { tick(); });
    }
}

std::optional<double> GameSceneControl::nextTickDue() const {
    if (updateType_ != UpdateOnTimer || !timer_ || !timer_->running()) return std::nullopt;
    return timer_->nextDue();
}

void GameSceneControl::restartClockAt(double dueMs) {
    if (updateType_ == UpdateOnTimer && timer_ && timer_->running()) timer_->startAt(dueMs);
}

void GameSceneControl::setUpdateType(const std::string& type, double periodMs) {
    periodMs_ = periodMs;
    stopClock();
    updateType_ = type;
    startClock();
}

void GameSceneControl::openKeyboardLock(bool on) {
    if (!on) {
        keys_.remove();  // routing off, control stays
        inputLost_.remove();
        return;
    }
    if (keys_.connected()) return;
    rt::Stage* stage = MainGameScene ? MainGameScene->stage() : nullptr;
    if (!stage && rt::Runtime::exists()) stage = rt::Runtime::get().stage().get();
    if (!stage) return;
    inputLost_ = stage->on(rt::INPUT_LOST, [this](rt::Event&) {
        if (auto* s = currentGameScene()) s->onInputLost();
    });
    keys_ = stage->on<rt::KeyEvent>(rt::events::KEY_DOWN, [this](rt::KeyEvent& e) {
        auto* s = currentGameScene();
        if (e.keyCode == rt::keys::BACK) {
            e.preventDefault();
            if (s) s->Key_Back();
        } else if (e.keyCode == rt::keys::MENU) {
            if (s) s->Key_Menu();
        }
    });
}

// One focus listener at a time, swapped at every focus change.
void GameSceneControl::watchFocusLoss() {
    focus_.remove();
    if (!MainGameScene || mainAlive_.expired()) return;
    focus_ = MainGameScene->on(rt::events::DEACTIVATE, [this](rt::Event&) { onFocusLost(); });
}

void GameSceneControl::watchFocusReturn() {
    focus_.remove();
    if (!MainGameScene || mainAlive_.expired()) return;
    focus_ = MainGameScene->on(rt::events::ACTIVATE, [this](rt::Event&) { onFocusReturned(); });
}

void GameSceneControl::onFocusLost() {
    // One connection waits for either loss or return, never both. A repeated loss is therefore not
    // heard, and the scene's remembered sound state is not overwritten by the pauses it made
    // itself.
    watchFocusReturn();
    rt::Event ev(Stage_Deactive);
    MainGameScene->dispatch(ev);
    stopClock();
    if (auto* s = currentGameScene()) s->onDeactive();
}

void GameSceneControl::onFocusReturned() {
    watchFocusLoss();
    rt::Event ev(Stage_Active);
    MainGameScene->dispatch(ev);
    startClock();
    if (auto* s = currentGameScene()) s->onActive();
}
