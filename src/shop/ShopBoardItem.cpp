/*
 * Keeps one item's selected count and reports each step to the board as a price difference. A
 * click passes the board's reacting() check, then addCount or removeCount moves the count by one
 * and shifts the board's Money by price_. setCount by itself changes just the count and its label,
 * so its caller must settle the board's cost, as ShopBoard::submit does.
 */
#include "shop/ShopBoardItem.hpp"

#include <algorithm>

#include "art/ArtPicture.hpp"
#include "art/BtnSprite.hpp"
#include "save/ComInfo.hpp"
#include "shop/ShopBoard.hpp"

namespace {
constexpr double kCountCentreX = 142;
}

ShopBoardItem::ShopBoardItem(ShopBoard* board, int id) : isParent(board), ID_(id) {
    setName("itemsArray[" + std::to_string(id) + "]");
    setX(15);
    // Rows stand 72 apart: ids 0, 1 and 2 land at y 60, 132 and 204.
    setY(60 + 72 * id);
    // An id outside the price table gets price 0 instead of reading past its end.
    price_ =
        (id >= 0 && id < int(ComInfo::GoodsPriceArray.size())) ? ComInfo::GoodsPriceArray[id] : 0;
    bg = art::picture("IMA_PI_Board", "bg");
    addChild(bg);
    labelIcon = rt::make<BitmapSquare>(UI_map::P_I_IconMap, 7, 2);
    labelIcon->setName("labelIcon");
    labelIcon->setStep(id);
    labelIcon->setFace(0);
    addChild(labelIcon);
    // Named by their row's place in the list, so the driver tells the rows' controls apart.
    btnsDirLeft = BtnSprite::fromRow(UI_map::P_I_BtnsDir01Map, 0, name() + ".btnsDirLeft", 76, 12);
    btnsDirRight =
        BtnSprite::fromRow(UI_map::P_I_BtnsDir01Map, 1, name() + ".btnsDirRight", 168, 12);
    addChild(btnsDirLeft);
    addChild(btnsDirRight);
    txt = rt::make<ScoreLabel>(UI_map::P_Numbers02Map, -5.0);
    txt->setName("txt");
    addChild(txt);
    txt->alignTo(kCountCentreX, 32);
    RadioBoxOptions minus, plus;
    minus.btnF = [this] {
        if (isParent && isParent->reacting()) removeCount();
    };
    plus.btnF = [this] {
        if (isParent && isParent->reacting()) addCount();
    };
    btns_ = std::make_unique<RadioBox>(
        std::vector<RadioBox::Arg>{btnsDirLeft, minus, btnsDirRight, plus});
    setCount(0);
}

ShopBoardItem::~ShopBoardItem() = default;

void ShopBoardItem::setCount(int v) {
    Count_ = std::clamp(v, 0, MaxCount);
    txt->setScore(Count_);
}

void ShopBoardItem::addCount() {
    // Without this return setCount would clamp at 99 while the board's cost still rose by price_.
    if (Count_ >= MaxCount) return;
    setCount(Count_ + 1);
    if (isParent) isParent->setMoney(isParent->Money() + price_);
}

void ShopBoardItem::removeCount() {
    if (Count_ <= 0) return;
    setCount(Count_ - 1);
    if (isParent) isParent->setMoney(isParent->Money() - price_);
}
