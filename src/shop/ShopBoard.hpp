#pragma once
// The shop board: three item rows, the cost of the selection over the coin balance, Cancel and
// Confirm.

#include <array>
#include <memory>

#include "art/BtnSprite.hpp"
#include "art/RadioBox.hpp"
#include "art/ScoreLabel.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "shop/ShopBoardItem.hpp"

class PurchaseShop;

class ShopBoard : public rt::Container {
  public:
    explicit ShopBoard(PurchaseShop* shop);
    ~ShopBoard() override;

    PurchaseShop* isParent;
    rt::BitmapPtr bg;
    rt::BitmapPtr moneyPanel;
    std::shared_ptr<ScoreLabel> moneyLabel;       // the selection's cost
    std::shared_ptr<ScoreLabel> totalMoneyLabel;  // the coin balance
    BtnSpritePtr cancel_btn;
    BtnSpritePtr confirm_btn;
    std::array<std::shared_ptr<ShopBoardItem>, 3> itemsArray;

    // The balance label shows the current balance; the cost colour follows it.
    void Update();

    int Money() const { return Money_; }
    // Never below 0; redraws the cost and applies the colour rule.
    void setMoney(int v);

    // Confirm: buys the selection when the coins suffice, else reports not enough.
    void submit();

    // Whether the controls react now (the shop board is the layer last shown).
    bool reacting() const;

  private:
    void applyCostColour();
    int Money_ = 0;
    std::unique_ptr<RadioBox> btns_;
};
