#pragma once
// Scene 6: the endless adventure run.

#include "shell/GameScene.hpp"

class AdvantureGame : public GameScene {
    // The base scene behaviour for now.
};
