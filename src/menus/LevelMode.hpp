#pragma once
// Scene 3: the level select.

#include "shell/GameScene.hpp"

class LevelMode : public GameScene {
  public:
    void onStart() override;
    void Key_Back() override;
};
