#pragma once
// Scene 0: the maker's intro clip.

#include "shell/GameScene.hpp"

class companyIntro : public GameScene {
  public:
    void onActive() override;
    void onDeactive() override;
};
