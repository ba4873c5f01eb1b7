#pragma once
// Scene 5: the adventure menu.

#include "shell/GameScene.hpp"

class AdvantureMode : public GameScene {
    // The base scene behaviour for now.
};
