#include "art/RadioBox.hpp"

RadioBox::RadioBox(std::vector<Arg> args) {
    if (args.size() % 2 != 0) return;
    // All pairs are checked before the first is wired, so a bad later pair cannot leave half a
    // group.
    for (size_t i = 0; i < args.size(); i += 2)
        if (!std::holds_alternative<BtnSpritePtr>(args[i]) || !std::get<BtnSpritePtr>(args[i]) ||
            !std::holds_alternative<RadioBoxOptions>(args[i + 1]))
            return;
    for (size_t i = 0; i < args.size(); i += 2) {
        auto item = std::make_shared<RadioBoxItem>();
        item->mc = std::get<BtnSpritePtr>(args[i]);
        item->itParent = this;
        auto& o = std::get<RadioBoxOptions>(args[i + 1]);
        if (o.btnF) item->btnF = o.btnF;
        if (o.pF) item->pF = o.pF;
        if (o.bF) item->bF = o.bF;
        if (o.btnCount) item->btnCount = *o.btnCount;
        if (o.btnSelected) item->btnSelected = *o.btnSelected;
        radioArray.push_back(item);
        // Comes after the options are copied, since it derives the starting frame from
        // btnSelected.
        item->setItemID(int(i / 2));
    }
}

RadioBox::RadioBox(RadioBox&& other) noexcept { adopt(std::move(other.radioArray)); }

RadioBox& RadioBox::operator=(RadioBox&& other) noexcept {
    if (this != &other) {
        release();
        adopt(std::move(other.radioArray));
    }
    return *this;
}

RadioBox::~RadioBox() { release(); }

void RadioBox::adopt(std::vector<std::shared_ptr<RadioBoxItem>> items) {
    radioArray = std::move(items);
    for (auto& item : radioArray) item->itParent = this;
}

void RadioBox::release() {
    // An item kept alive by a click in progress must not reach a group that has gone.
    for (auto& item : radioArray) item->itParent = nullptr;
    radioArray.clear();
}

void RadioBox::setActiveID(int id) {
    // A snapshot: a handler may drop the group's owner's interest, but not the items themselves.
    auto items = radioArray;
    for (auto& item : items) {
        if (item->itemID() == id)
            item->active();
        else
            item->disActive();
    }
}

RadioBoxItem::~RadioBoxItem() = default;

void RadioBoxItem::setItemID(int id) {
    itemID_ = id;
    isActive = false;
    // State 2 gives base 2: frame 3 is its normal look, frame 4 its highlighted one.
    _baseFrame = (btnSelected - 1) * 2;
    mc->showFrame(_baseFrame + 1);
    stopListening();
    // The listeners hold the item weakly; a strong pointer would form a cycle through mc and keep
    // both alive.
    std::weak_ptr<RadioBoxItem> self = weak_from_this();
    auto hold = [self] { return self.lock(); };
    connections_.push_back(mc->on(rt::events::MOUSE_OVER, [hold](rt::Event&) {
        if (auto it = hold(); it && it->itParent) it->itParent->setActiveID(it->itemID_);
    }));
    connections_.push_back(mc->on(rt::events::MOUSE_OUT, [hold](rt::Event&) {
        if (auto it = hold()) it->disActive();
    }));
    connections_.push_back(mc->on(rt::events::CLICK, [hold](rt::Event&) {
        if (auto it = hold()) it->click();
    }));
    connections_.push_back(mc->on(rt::events::REMOVED_FROM_STAGE, [hold](rt::Event&) {
        if (auto it = hold()) it->stopListening();
    }));
}

// Before the item ends: a new id, or the button off the stage.
void RadioBoxItem::stopListening() { connections_.clear(); }

void RadioBoxItem::active() {
    // Repeated hovers over a highlighted button stop here, so pF runs once per change.
    if (isActive) return;
    isActive = true;
    if (pF) pF();
    mc->showFrame(_baseFrame + 2);
}

void RadioBoxItem::disActive() {
    if (!isActive) return;
    isActive = false;
    if (bF) bF();
    mc->showFrame(_baseFrame + 1);
}

void RadioBoxItem::click() {
    // With btnCount 2, clicks from base 0 show frame 4, then wrap and show frame 2, always the
    // highlighted look.
    _baseFrame += 2;
    if (_baseFrame >= btnCount * 2) _baseFrame = 0;
    mc->showFrame(_baseFrame + 2);
    // The handler may tear down the owner of this item; keep it alive until it returns.
    auto keep = shared_from_this();
    if (btnF) btnF();
}
