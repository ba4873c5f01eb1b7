/*
 * Lays out the board's picture, message label and OK button, and passes OK to the shop, which owns
 * the state.
 */
#include "shop/ConfirmBoard.hpp"

#include "art/ArtPicture.hpp"
#include "art/BtnSprite.hpp"
#include "shop/PurchaseShop.hpp"

ConfirmBoard::ConfirmBoard(PurchaseShop* shop) : isParent(shop) {
    setName("confirmBoard");
    setX(65);
    setY(90);
    bg = art::picture("IMA_PC_Board", "bg");
    addChild(bg);
    cLabel = rt::make<BitmapSquare>(UI_map::P_C_LabelMap, 25, 22);
    cLabel->setName("cLabel");
    addChild(cLabel);
    tip_btn = BtnSprite::fromRow(UI_map::P_Btns02Map, 1, "tip_btn", 135, 68);
    addChild(tip_btn);
    RadioBoxOptions ok;
    // OK counts only while a result is the current state, so another press during the fade-out
    // does nothing.
    ok.btnF = [shop] {
        if (shop && shop->showingResult()) shop->stopPurchase();
    };
    btns_ = std::make_unique<RadioBox>(std::vector<RadioBox::Arg>{tip_btn, ok});
}

ConfirmBoard::~ConfirmBoard() = default;

void ConfirmBoard::setLook(bool done) {
    cLabel->setFace(done ? DoneRow : NotEnoughRow);
    tip_btn->setVisible(true);
}
