#include "shop/ShopBoard.hpp"

#include <algorithm>

#include "art/ArtPicture.hpp"
#include "art/BtnSprite.hpp"
#include "runtime/FocusRing.hpp"
#include "save/ComInfo.hpp"
#include "shop/PurchaseShop.hpp"

namespace {
// The money panel's place on the board and its two slots' centres within it.
constexpr double kPanelX = 258, kPanelY = 140;
constexpr double kSlotCentreX = 65, kCostCentreY = 35, kBalanceCentreY = 86.5;

int balance() { return ComInfo::balance(); }
}  // namespace

ShopBoard::ShopBoard(PurchaseShop* shop) : isParent(shop) {
    setName("shopBoard");
    setX(40);
    setY(0);
    bg = art::picture("IMA_P_ShopBoard", "bg");
    addChild(bg);
    moneyPanel = art::picture("IMA_P_menyPanel", "moneyPanel", kPanelX, kPanelY);
    addChild(moneyPanel);
    moneyLabel = rt::make<ScoreLabel>(UI_map::P_Numbers01Map, -6.0);
    moneyLabel->setName("moneyLabel");
    addChild(moneyLabel);
    moneyLabel->alignTo(kPanelX + kSlotCentreX, kPanelY + kCostCentreY);
    totalMoneyLabel = rt::make<ScoreLabel>(UI_map::P_Numbers02Map, -6.0);
    totalMoneyLabel->setName("totalMoneyLabel");
    addChild(totalMoneyLabel);
    totalMoneyLabel->alignTo(kPanelX + kSlotCentreX, kPanelY + kBalanceCentreY);
    cancel_btn = BtnSprite::fromRow(UI_map::P_Btns01Map, 0, "cancel_btn", 15, 272);
    confirm_btn = BtnSprite::fromRow(UI_map::P_Btns01Map, 1, "confirm_btn", 325, 272);
    rt::FocusRing::preferFocus(confirm_btn);
    addChild(cancel_btn);
    addChild(confirm_btn);
    for (int i = 0; i < int(itemsArray.size()); ++i) {
        itemsArray[i] = rt::make<ShopBoardItem>(this, i);
        addChild(itemsArray[i]);
    }
    RadioBoxOptions cancel, confirm;
    cancel.btnF = [this] {
        if (reacting()) isParent->endPurchaseShop();
    };
    confirm.btnF = [this] {
        if (reacting()) submit();
    };
    btns_ = std::make_unique<RadioBox>(
        std::vector<RadioBox::Arg>{cancel_btn, cancel, confirm_btn, confirm});
    Update();
}

ShopBoard::~ShopBoard() = default;

bool ShopBoard::reacting() const { return isParent && isParent->shopping(); }

void ShopBoard::Update() {
    totalMoneyLabel->setScore(balance());
    applyCostColour();
}

void ShopBoard::setMoney(int v) {
    Money_ = std::max(v, 0);
    moneyLabel->setScore(Money_);
    applyCostColour();
}

void ShopBoard::applyCostColour() {
    // Only a cost above the balance picks face 1: with 50 coins, a cost of 50 keeps face 0 and 51
    // switches.
    const int row = Money_ > balance() ? 1 : 0;
    if (moneyLabel->Face() != row) moneyLabel->setFace(row);
}

void ShopBoard::submit() {
    if (Money_ <= 0) return;
    if (Money_ > balance()) {
        // The selection stays, so the player can cut it down after OK.
        if (isParent) isParent->calculatePurchase(false);
        return;
    }
    std::array<int, 3> counts{};
    for (auto& row : itemsArray) {
        counts[size_t(row->ID())] = row->Count();
        row->setCount(0);
    }
    const int cost = Money_;
    setMoney(0);
    // Saved before the board says it is done. A store that cannot write keeps the purchase in
    // memory for this session; the player is not stopped over it.
    ComInfo::reportSave(ComInfo::spendCoins(cost, counts), "shop");
    totalMoneyLabel->setScore(balance());
    if (isParent) isParent->calculatePurchase(true);
}
