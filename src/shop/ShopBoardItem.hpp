#pragma once
// One row of the shop board: an item's icon (with its price), minus, the selected count, plus.

#include <memory>

#include "art/BitmapSquare.hpp"
#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "art/ScoreLabel.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"

class ShopBoard;

class ShopBoardItem : public rt::Container {
  public:
    static constexpr int MaxCount = 99;

    ShopBoardItem(ShopBoard* board, int id);
    ~ShopBoardItem() override;

    ShopBoard* isParent;
    rt::BitmapPtr bg;
    std::shared_ptr<BitmapSquare> labelIcon;
    BtnSpritePtr btnsDirLeft;   // minus
    BtnSpritePtr btnsDirRight;  // plus
    std::shared_ptr<ScoreLabel> txt;

    int ID() const { return ID_; }
    void setID(int v) { ID_ = v; }
    int price() const { return price_; }
    void setPrice(int v) { price_ = v; }
    int Count() const { return Count_; }
    // Kept within 0..99; redraws the count, centred.
    void setCount(int v);

    // Plus and minus: one unit more or less, within 0..99, the board's cost following.
    void addCount();
    void removeCount();

  private:
    int ID_ = 0;
    int price_ = 0;
    int Count_ = 0;
    std::unique_ptr<RadioBox> btns_;
};
