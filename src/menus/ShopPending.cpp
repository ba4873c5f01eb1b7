// Stands in for the coin shop's InitOut until the shop's own definition is linked; being weak,
// the real one replaces it without a clash. Delete this file once the shop is in the tree.
#include "shop/PurchaseShop.hpp"

[[gnu::weak]] void PurchaseShop::InitOut() {}
