#pragma once
// The question "fetch the newer version?": the dialog picture with yes (left) and no (right).

#include <memory>

#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"

class VersionUpdater;

class LoaderConfirm : public rt::Container {
  public:
    explicit LoaderConfirm(VersionUpdater* parent);
    ~LoaderConfirm() override;

    VersionUpdater* isParent;
    rt::BitmapPtr bg;
    BtnSpritePtr trueBtn;
    BtnSpritePtr falseBtn;

  private:
    // Leaving the stage releases the picture and drops the buttons and their group.
    void onRemoved();
    std::unique_ptr<RadioBox> btns_;
    rt::ScopedConnection removed_;
};
