#include "run/SkillBar.hpp"

#include <algorithm>
#include <string>

#include "art/UI_map.hpp"
#include "bird/SkillBox.hpp"
#include "runtime/Runtime.hpp"
#include "save/ComInfo.hpp"
#include "shell/Plumeroc.hpp"
#include "shop/PurchaseShop.hpp"

namespace {
PurchaseShop* shop() { return Plumeroc::_root ? Plumeroc::_root->purchaseShop.get() : nullptr; }
}  // namespace

SkillBarItem::SkillBarItem(int id) : ID_(std::clamp(id, 0, 2)) {
    // The count digits belong to the coin shop's tables; cut them if the shop has not yet.
    UI_map::initPMap();
    // The item is the target of every tap on it, its picture and digits included.
    setMouseChildren(false);
    bg = std::make_shared<BitmapSquare>(UI_map::SkillBarMap);
    bg->setName("bg");
    bg->setStep(ID_);
    addChild(bg);
    txt = std::make_shared<ScoreLabel>(UI_map::P_Numbers01Map, -4.0);
    txt->setName("txt");
    txt->setY(10);
    txt->alignTo(42, std::nullopt);
    addChild(txt);
    UpdateCount();
}

void SkillBarItem::setCount(int n) {
    Count_ = std::max(n, 0);
    txt->setScore(Count_);
    bg->setFace(Count_ <= 0 ? 1 : 0);
    // A store that keeps nothing (memory only) must not stop play; the game says so once.
    ComInfo::reportSave(ComInfo::setItemCount(ID_, Count_), "SkillBar");
}

void SkillBarItem::UpdateCount() { setCount(ComInfo::GoodsState.items[size_t(ID_)]); }

SkillBar::SkillBar(SkillBarOwner* owner) : isParent(owner) {
    setName("skillBar");
    touch_ = on(rt::events::TOUCH_BEGIN, [this](rt::Event& e) {
        touched_ = e.target();
        tap(e);
    });
    // With the mouse, a press is a touch and the pointer at once: the Ctrl click that ends it
    // is that touch's own click, not a second tap.
    click_ = on<rt::PointerEvent>(rt::events::CLICK, [this](rt::PointerEvent& e) {
        const bool ownClick = touched_ == e.target();
        touched_ = nullptr;
        if (e.ctrlKey && !ownClick) tap(e);
    });
    removed_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onRemoved();
    });
}

SkillBar::~SkillBar() { openShop_.cancel(); }

void SkillBar::init() {
    setState(FINISHED);  // a second init starts from no items
    State_ = IDLE;
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_shared<SkillBarItem>(i);
        item->setName("skillItem" + std::to_string(i));
        item->setX(20 + 75 * i);
        item->setY(288);
        addChild(item);
        barArray.push_back(std::move(item));
    }
    shopClosed_.remove();  // a second init with no shop listens to none
    if (auto* s = shop())
        shopClosed_ =
            s->on(PurchaseShop::END_PURCHASE_SHOP, [this](rt::Event&) { onShopClosed(); });
}

void SkillBar::setState(int v) {
    State_ = v;
    if (v != FINISHED) return;
    for (auto& item : barArray) removeChild(*item);
    barArray.clear();
}

std::vector<int> SkillBar::counts() const {
    std::vector<int> out;
    for (auto& item : barArray) out.push_back(item->Count());
    return out;
}

void SkillBar::tap(rt::Event& e) {
    auto it = std::find_if(barArray.begin(), barArray.end(),
                           [&](const SkillBarItemPtr& item) { return item.get() == e.target(); });
    if (it == barArray.end()) return;
    // A touch on the bar is the bar's alone: it never reaches the run's play touches.
    e.stopPropagation();
    if (State_ != ACTIVE) return;
    SkillBarItemPtr item = *it;
    if (item->Count() <= 0) {
        if (isParent) isParent->pauseGame();
        // The shop opens once this input has been delivered: the press and click that come with
        // the same finger (or mouse button) would otherwise land on the shop's Cancel, which
        // lies over item 0, and close it at once.
        openShop_.cancel();
        if (rt::Runtime::exists())
            openShop_ = rt::Runtime::get().loop().callLater(0, [] {
                if (auto* s = shop()) s->InitOut();
            });
        return;
    }
    item->setCount(item->Count() - 1);
    switch (item->ID()) {
        case 0:
            SkillBox::Skill_Crash();
            break;
        case 1:
            SkillBox::Skill_Hide();
            break;
        default:
            SkillBox::Skill_HideBox();
            break;
    }
}

void SkillBar::onShopClosed() {
    for (auto& item : barArray) item->UpdateCount();
}

void SkillBar::onRemoved() {
    stopListening();
    setState(FINISHED);
}

// Off the stage the bar may still be held: it listens no more.
void SkillBar::stopListening() {
    openShop_.cancel();
    touch_.remove();
    click_.remove();
    removed_.remove();
    shopClosed_.remove();
}
