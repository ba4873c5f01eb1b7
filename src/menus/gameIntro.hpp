#pragma once
// Scene 1: the title screen. It starts the title music and owns the application's exit.

#include "shell/GameScene.hpp"

class gameIntro : public GameScene {
  public:
    void onStart() override;
    void onActive() override;
    void onDeactive() override;
    void Key_Back() override;
    void Key_Menu() override;
};
