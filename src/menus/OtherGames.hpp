#pragma once
// Scene 7: the other games screen.

#include "shell/GameScene.hpp"

class OtherGames : public GameScene {
    // The base scene behaviour for now.
};
