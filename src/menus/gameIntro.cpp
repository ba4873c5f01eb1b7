#include "menus/gameIntro.hpp"

#include "runtime/Runtime.hpp"
#include "shell/Debug.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"

void gameIntro::onStart() {
    startTitleMusic();
    GameScene::onStart();
}

// The title silences its music while away and starts it afresh on return.
void gameIntro::onDeactive() {
    if (SOUND::_root) SOUND::_root->stopAllMusic();
}

void gameIntro::onActive() {
    if (SOUND::_root) SOUND::_root->PlayMusic("GAME_Intro");
}

void gameIntro::Key_Back() {
    Debug::setDebugInfo("<font color='#ff9900'>keyboard: Back</font>");
    rt::Runtime::get().exit();
}

void gameIntro::Key_Menu() { Debug::setDebugInfo("<font color='#ff9900'>keyboard: Menu</font>"); }
