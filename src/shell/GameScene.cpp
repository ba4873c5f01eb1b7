/*
 * Takes a scene through its start and end and reports both to scene control, which listens only
 * while the matching call runs. Between them, two hooks silence sound on focus loss and restore it
 * on return. The title-music helpers share one flag on the root, so the music state outlives any
 * single scene.
 */
#include "shell/GameScene.hpp"

#include "runtime/Runtime.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"

GameScene::GameScene() = default;

void GameScene::onStart() {
    rt::Container* host = GameSceneControl::DefaultPanel;
    if (!host)
        host = isParent ? static_cast<rt::Container*>(isParent) : GameSceneControl::MainGameScene;
    if (host) {
        host->addChild(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
        attachedTo_ = host;
    }
    if (auto* control = GameSceneControl::_root) {
        rt::Event done(GameSceneControl::START_COMPLETE);
        control->dispatch(done);
    }
}

void GameScene::startTitleMusic() {
    if (!isParent || isParent->IntroMusic) return;
    if (SOUND::_root) SOUND::_root->PlayMusic("GAME_Intro");
    isParent->IntroMusic = true;
}

void GameScene::stopTitleMusic() {
    if (!isParent || !isParent->IntroMusic) return;
    if (SOUND::_root) SOUND::_root->StopMusic("GAME_Intro");
    isParent->IntroMusic = false;
}

void GameScene::onDeactive() {
    SOUND* sound = SOUND::_root;
    if (!sound) return;
    // The pause state found here is kept per channel, so the return of focus lifts only the pauses
    // that this call made.
    musicWasPaused_ = sound->pauseMusic;
    if (!musicWasPaused_) sound->pauseAllMusic(true);
    soundsWerePaused_ = sound->pauseSound;
    if (!soundsWerePaused_) sound->pauseAllSound(true);
}

void GameScene::onActive() {
    SOUND* sound = SOUND::_root;
    if (!sound) return;
    // A mute the player chose before the focus loss stays.
    if (!musicWasPaused_) sound->pauseAllMusic(false);
    if (!soundsWerePaused_) sound->pauseAllSound(false);
}

void GameScene::onEnd() {
    isUpDate = false;
    // Only from where onStart put it: a scene moved elsewhere since stays there.
    if (attachedTo_ && parent() == attachedTo_) attachedTo_->removeChild(*this);
    attachedTo_ = nullptr;
    if (rt::Runtime::exists()) rt::Runtime::get().collect();
    if (auto* control = GameSceneControl::_root) {
        // This dispatch starts the next scene before it returns, so the old scene must already be
        // off its panel by now.
        rt::Event done(GameSceneControl::END_COMPLETE);
        control->dispatch(done);
    }
}
