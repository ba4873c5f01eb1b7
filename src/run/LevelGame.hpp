#pragma once
// Scene 4: the level run.

#include "shell/GameScene.hpp"

class LevelGame : public GameScene {
    // The base scene behaviour for now.
};
