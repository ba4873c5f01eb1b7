#pragma once
// The shop's result board: "done" or "not enough", and OK back to the shop board.

#include <memory>

#include "art/BitmapSquare.hpp"
#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"

class PurchaseShop;

class ConfirmBoard : public rt::Container {
  public:
    static constexpr int DoneRow = 0;
    static constexpr int NotEnoughRow = 1;

    explicit ConfirmBoard(PurchaseShop* shop);
    ~ConfirmBoard() override;

    PurchaseShop* isParent;
    rt::BitmapPtr bg;
    std::shared_ptr<BitmapSquare> cLabel;
    BtnSpritePtr tip_btn;

    // The message row (DoneRow or NotEnoughRow), with OK showing.
    void setLook(bool done);

  private:
    std::unique_ptr<RadioBox> btns_;
};
