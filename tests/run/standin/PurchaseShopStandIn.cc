// Until the coin shop is built, the run's tests link this small one: it only opens, closes and
// says it closed, which is all the skill bar asks of the shop.

#include "runtime/Event.hpp"
#include "shop/PurchaseShop.hpp"

namespace {
bool shopping = false;
}

PurchaseShop::PurchaseShop() { setName("purchaseShop"); }
PurchaseShop::~PurchaseShop() = default;

void PurchaseShop::InitOut() { shopping = true; }

void PurchaseShop::endPurchaseShop() {
    shopping = false;
    rt::Event e(END_PURCHASE_SHOP);
    dispatch(e);
}

const char* PurchaseShop::stateName() const { return shopping ? "shopping" : "closed"; }
std::vector<int> PurchaseShop::rowCounts() const { return {0, 0, 0}; }
int PurchaseShop::money() const { return 0; }
