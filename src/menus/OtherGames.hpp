#pragma once
// Scene 7: the other games screen: four link tiles and a back control to the title. It plays
// no sound and leaves the title music running.

#include <memory>
#include <optional>
#include <vector>

#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "shell/GameScene.hpp"

class OthersIcon;

class OtherGames : public GameScene {
  public:
    OtherGames();
    ~OtherGames() override;

    void onStart() override;
    void onEnd() override;
    void backToMenu();

    // The tiles while the screen is showing, tile 0 first.
    const std::vector<std::shared_ptr<OthersIcon>>& tiles() const { return iconArray; }

  private:
    rt::ContainerPtr panel;
    rt::BitmapPtr maskPanel;
    BtnSpritePtr back_btn;
    std::optional<RadioBox> group_;
    std::vector<std::shared_ptr<OthersIcon>> iconArray;
    rt::BitmapPtr webside;
};
