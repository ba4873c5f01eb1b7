#pragma once
// What the mode select and the adventure menu share: the mask picture over the shared
// background "SelectMode_Bg", and a column of buttons in one group, each opening a scene.
// Back and Menu keep the base behaviour (they do nothing); the per-tick update does nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "art/UI_map.hpp"
#include "runtime/Bitmap.hpp"
#include "shell/GameScene.hpp"
#include "shell/SceneId.hpp"

class ModeMenu : public GameScene {
  public:
    // One control: its display name, its look (a row of a frame table, columns 0 and 1), where
    // it stands in the panel and the scene its click opens.
    struct Control {
        std::string name;
        const FrameTable* frames;
        int row;
        double x, y;
        SceneId scene;
    };

    // The named control while the menu is up (tests and owners), else null.
    BtnSpritePtr control(const std::string& name) const;
    // Every control while the menu is up, in table order (none once it has ended).
    const std::vector<BtnSpritePtr>& controls() const { return btns_; }

  protected:
    explicit ModeMenu(std::vector<Control> controls);

    // Background, panel, mask, controls and their group, then the base start.
    void buildMenu();
    // Controls, mask (pixels freed), panel, background pixels, then the base end.
    void tearDownMenu();

    rt::ContainerPtr panel;
    rt::BitmapPtr mask;

  private:
    std::vector<Control> table_;
    std::vector<BtnSpritePtr> btns_;
    std::optional<RadioBox> group_;
};
