#pragma once
// The coin shop: an overlay in which coins buy the skill items the skill bar spends. The root
// makes it once and keeps it in its shop panel, above every scene, so it opens over whatever is
// showing: the title's shop control and the skill bar (an item with none left) call InitOut.
// Closing it (Cancel) dispatches "endPurchaseShop" on the shop.
//
// Three layers, bottom to top: the dimming shadow, the shop board, the result board. Each fades
// in and out over half a second and ends in the state last set, whatever fade was running.

#include <memory>
#include <vector>

#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"
#include "runtime/Shape.hpp"

class ShopBoard;
class ConfirmBoard;

class PurchaseShop : public rt::Container {
  public:
    static constexpr const char* END_PURCHASE_SHOP = "endPurchaseShop";

    // Builds the three layers, all hidden; cuts the shop's own frame tables when it first
    // joins the stage.
    PurchaseShop();
    ~PurchaseShop() override;

    // The layers (null until the shop first joins the stage).
    rt::ShapePtr bgShadow;
    std::shared_ptr<ShopBoard> shopBoard;
    std::shared_ptr<ConfirmBoard> confirmBoard;

    // Opens the shop: the shadow and the shop board fade in.
    void InitOut();
    // Closes it (Cancel): "endPurchaseShop" is sent first, then every layer showing fades out.
    // The selection stays for the next visit. Does nothing while the shop is closed.
    void endPurchaseShop();
    // The result of Confirm: the shop board gives way to the result board, done or not enough.
    void calculatePurchase(bool done);
    // OK: back from the result board to the shop board.
    void stopPurchase();

    // For the driver and tests: "closed", "shopping", "done" or "notEnough"; the three rows'
    // selected counts; the selection's cost.
    const char* stateName() const;
    std::vector<int> rowCounts() const;
    int money() const;

    // Whether the shop board's controls react (it is the layer last shown), and the result
    // board's OK.
    bool shopping() const;
    bool showingResult() const;

  private:
    enum class Result { Hidden, Done, NotEnough };
    void build();
    void showLayer(const std::shared_ptr<rt::DisplayObject>& layer);
    void hideLayer(const std::shared_ptr<rt::DisplayObject>& layer);
    void setShopBoardShown(bool shown);
    void setResult(Result r);

    bool shadowShown_ = false;
    bool boardShown_ = false;
    Result result_ = Result::Hidden;
    rt::ScopedConnection added_;
};

using PurchaseShopPtr = std::shared_ptr<PurchaseShop>;
