#include "adventure/SelectMode.hpp"

#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"

void SelectMode::onStart() {
    if (isParent && !isParent->IntroMusic) {
        if (SOUND::_root) SOUND::_root->PlayMusic("GAME_Intro");
        isParent->IntroMusic = true;
    }
    GameScene::onStart();
}
