#include "menus/LevelMode.hpp"

#include "shell/Debug.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"

void LevelMode::onStart() {
    startTitleMusic();
    GameScene::onStart();
}

void LevelMode::Key_Back() {
    Debug::setDebugInfo("<font color='#ff9900'>keyboard: Back</font>");
    if (auto* control = GameSceneControl::_root) control->setGameScene(1);
}
