#pragma once
// Scene 2: the mode select (reached from no control of the title).

#include "shell/GameScene.hpp"

class SelectMode : public GameScene {
  public:
    void onStart() override;
};
