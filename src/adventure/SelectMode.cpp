#include "adventure/SelectMode.hpp"

#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"

void SelectMode::onStart() {
    startTitleMusic();
    GameScene::onStart();
}
