#pragma once
// The download's progress: the dialog picture, a white bar over its 178-pixel track and a
// cancel button at the bar's right end.

#include <memory>

#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"
#include "runtime/Shape.hpp"

class VersionUpdater;

class LoaderBoard : public rt::Container {
  public:
    explicit LoaderBoard(VersionUpdater* parent);
    ~LoaderBoard() override;

    VersionUpdater* isParent;
    rt::BitmapPtr bg;
    rt::ShapePtr barLoader;
    double loaderBarW = 178;
    double percent = 0;
    BtnSpritePtr cancelBtn;

    // The share of the download done; setting it redraws the bar (never wider than its track
    // nor narrower than empty).
    double Per() const { return percent; }
    void setPer(double r);

  private:
    void onRemoved();
    std::unique_ptr<RadioBox> btns_;
    rt::ScopedConnection removed_;
};
