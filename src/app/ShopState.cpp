// The driver's view of the coin shop: which layer is up, the selection and its cost.

#include <nlohmann/json.hpp>

#include "shell/Plumeroc.hpp"
#include "shop/PurchaseShop.hpp"

nlohmann::json shopState() {
    auto* r = Plumeroc::_root;
    if (!r || !r->purchaseShop) return nullptr;
    const PurchaseShop& shop = *r->purchaseShop;
    return {{"state", shop.stateName()}, {"counts", shop.rowCounts()}, {"Money", shop.money()}};
}
