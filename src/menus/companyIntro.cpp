#include "menus/companyIntro.hpp"

#include "shell/GameSceneControl.hpp"

// A focus return skips the rest of the intro.
void companyIntro::onActive() {
    if (auto* control = GameSceneControl::_root) control->setGameScene(1);
}

// The intro has no sound to pause.
void companyIntro::onDeactive() {}
