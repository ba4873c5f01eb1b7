#pragma once
// The coin shop: an overlay in which coins buy the skill items the skill bar spends. The root
// makes it once and keeps it in its shop panel, above every scene, so it opens over whatever is
// showing: the title's shop control and the skill bar (an item with none left) call InitOut.
// Closing it (Cancel) dispatches "endPurchaseShop" on the shop.

#include <memory>
#include <vector>

#include "runtime/DisplayObject.hpp"

class PurchaseShop : public rt::Container {
  public:
    static constexpr const char* END_PURCHASE_SHOP = "endPurchaseShop";

    // Builds the three layers, all hidden; cuts the shop's own frame tables when it first
    // joins the stage.
    PurchaseShop();
    ~PurchaseShop() override;

    // Opens the shop: the shadow and the shop board fade in.
    void InitOut();
    // Closes it: the layers fade out, the selection is cleared, "endPurchaseShop" is sent.
    void endPurchaseShop();

    // For the driver and tests: "closed", "shopping", "done" or "notEnough"; the three rows'
    // selected counts; the selection's cost.
    const char* stateName() const;
    std::vector<int> rowCounts() const;
    int money() const;
};

using PurchaseShopPtr = std::shared_ptr<PurchaseShop>;
