#pragma once
// Scene 1: the title screen: the background with the logo drawn into it, four controls (other
// games, shop, play, exit) and the bird crossing and bobbing. It starts the title music and
// owns the application's exit.

#include <memory>
#include <optional>

#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "shell/GameScene.hpp"

class Hero;

class gameIntro : public GameScene {
  public:
    void onStart() override;
    void onUpdate() override;
    void onActive() override;
    void onDeactive() override;
    void onEnd() override;
    void Key_Back() override;
    void Key_Menu() override;

    // The bird while the title is showing, else null.
    const std::shared_ptr<Hero>& hero() const { return hero_; }

  private:
    rt::ContainerPtr panel;
    BtnSpritePtr others_btn, shop_btn, play_btn, exit_btn;
    std::optional<RadioBox> group_;
    std::shared_ptr<Hero> hero_;
    rt::ContainerPtr heroLayer_;  // the bird lets presses through to the controls
};
