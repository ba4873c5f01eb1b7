#include "shop/PurchaseShop.hpp"

#include "art/UI_map.hpp"
#include "runtime/Tween.hpp"
#include "shop/ConfirmBoard.hpp"
#include "shop/ShopBoard.hpp"

namespace {
constexpr double kFadeSeconds = 0.5;
}

PurchaseShop::PurchaseShop() {
    setName("purchaseShop");
    added_ = on(rt::events::ADDED_TO_STAGE, [this](rt::Event& e) {
        if (e.target() != this) return;
        added_.remove();  // built once
        build();
    });
}

PurchaseShop::~PurchaseShop() {
    for (auto* layer : {static_cast<rt::DisplayObject*>(bgShadow.get()),
                        static_cast<rt::DisplayObject*>(shopBoard.get()),
                        static_cast<rt::DisplayObject*>(confirmBoard.get())})
        if (layer) rt::Tween::killTweensOf(layer);
}

void PurchaseShop::build() {
    UI_map::initPMap();
    bgShadow = rt::make<rt::Shape>();
    bgShadow->setName("bgShadow");
    auto& g = bgShadow->graphics();
    g.beginFill(0x000000, 0.8);
    g.drawRect(0, 0, 480, 320);
    g.endFill();
    shopBoard = rt::make<ShopBoard>(this);
    confirmBoard = rt::make<ConfirmBoard>(this);
    for (rt::DisplayObjectPtr layer :
         {rt::DisplayObjectPtr(bgShadow), rt::DisplayObjectPtr(shopBoard),
          rt::DisplayObjectPtr(confirmBoard)}) {
        layer->setAlpha(0);
        layer->setVisible(false);
        if (auto* c = dynamic_cast<rt::Container*>(layer.get())) c->setMouseChildren(false);
        addChild(layer);
    }
}

// A layer whose state is hidden stops its controls at once, while it still fades out: only the
// controls of the layers last shown react. The shadow keeps taking every press until it is gone.
void PurchaseShop::showLayer(const std::shared_ptr<rt::DisplayObject>& layer) {
    if (!layer) return;
    if (auto* c = dynamic_cast<rt::Container*>(layer.get())) c->setMouseChildren(true);
    // The fade-in begins from zero even if a fade-out was under way: a layer caught at 0.4 drops
    // to 0 and then climbs to 1.
    layer->setAlpha(0);
    layer->setVisible(true);
    // A new fade takes the alpha over from one still running, whose end then never comes.
    rt::Tween::to(layer, kFadeSeconds,
                  {rt::prop(layer, &rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha, 1.0)});
}

void PurchaseShop::hideLayer(const std::shared_ptr<rt::DisplayObject>& layer) {
    if (!layer) return;
    if (auto* c = dynamic_cast<rt::Container*>(layer.get())) c->setMouseChildren(false);
    std::weak_ptr<rt::DisplayObject> w = layer;
    rt::Tween::to(layer, kFadeSeconds,
                  {rt::prop(layer, &rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha, 0.0)})
        .onComplete([w] {
            // The layer stays visible until its fade is finished, and the weak reference lets this
            // handler find it gone without harm.
            if (auto l = w.lock()) l->setVisible(false);
        });
}

void PurchaseShop::setShopBoardShown(bool shown) {
    boardShown_ = shown;
    if (!shopBoard) return;
    shopBoard->Update();
    if (shown)
        showLayer(shopBoard);
    else
        hideLayer(shopBoard);
}

void PurchaseShop::setResult(Result r) {
    result_ = r;
    if (!confirmBoard) return;
    if (r == Result::Hidden) {
        hideLayer(confirmBoard);
        return;
    }
    confirmBoard->setLook(r == Result::Done);
    showLayer(confirmBoard);
}

void PurchaseShop::InitOut() {
    if (!shopBoard) return;
    shadowShown_ = true;
    showLayer(bgShadow);
    setShopBoardShown(true);
}

void PurchaseShop::endPurchaseShop() {
    if (!shadowShown_) return;
    // Listeners (the skill bar) run before anything fades and see any purchase already saved.
    rt::Event e(END_PURCHASE_SHOP);
    dispatch(e);
    // The fields are read after the listeners have run, and only what is still shown is faded.
    // Closing from "done", for instance, skips the shop board, already hidden, and fades the
    // result board and the shadow.
    if (boardShown_) setShopBoardShown(false);
    if (result_ != Result::Hidden) setResult(Result::Hidden);
    if (shadowShown_) {
        shadowShown_ = false;
        hideLayer(bgShadow);
    }
}

void PurchaseShop::calculatePurchase(bool done) {
    setShopBoardShown(false);
    setResult(done ? Result::Done : Result::NotEnough);
}

void PurchaseShop::stopPurchase() {
    setShopBoardShown(true);
    setResult(Result::Hidden);
}

bool PurchaseShop::shopping() const { return shadowShown_ && boardShown_; }
bool PurchaseShop::showingResult() const { return shadowShown_ && result_ != Result::Hidden; }

const char* PurchaseShop::stateName() const {
    // The shadow is tested first because it is what marks the shop as open; the other fields
    // matter only then.
    if (!shadowShown_) return "closed";
    if (result_ == Result::Done) return "done";
    if (result_ == Result::NotEnough) return "notEnough";
    return "shopping";
}

std::vector<int> PurchaseShop::rowCounts() const {
    std::vector<int> counts;
    // Before the layers are built there are no rows to ask, so three zeros stand for an empty
    // selection.
    if (shopBoard)
        for (auto& row : shopBoard->itemsArray) counts.push_back(row->Count());
    else
        counts.assign(3, 0);
    return counts;
}

int PurchaseShop::money() const { return shopBoard ? shopBoard->Money() : 0; }
