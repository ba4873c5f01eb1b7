#pragma once
// Scene 3: the level select. One card per level, built from the saved progress, in a row that
// pages by swipe; a tap on the current card of an open level starts its run. The ghost switch
// at the lower right turns the level runs' ghosts on and off.

#include <memory>
#include <optional>
#include <vector>

#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "shell/GameScene.hpp"

class LevelIcon;
class ScrollIndex;

class LevelMode : public GameScene {
  public:
    LevelMode();
    ~LevelMode() override;

    void onStart() override;
    void onEnd() override;
    void Key_Back() override;

    // While the scene is showing (else empty or null).
    const std::vector<std::shared_ptr<LevelIcon>>& cards() const { return iconArray; }
    ScrollIndex* pager() const { return scrollIndex.get(); }
    const rt::ContainerPtr& indexPanel() const { return indexPanel_; }

  private:
    void selected(int card);

    rt::ContainerPtr panel;
    rt::ContainerPtr indexPanel_;
    std::vector<std::shared_ptr<LevelIcon>> iconArray;
    std::unique_ptr<ScrollIndex> scrollIndex;
    rt::BitmapPtr maskPanel;
    BtnSpritePtr back_btn, ghost_btn;
    std::optional<RadioBox> group_;
};
