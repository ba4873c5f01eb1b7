#include "art/ScrollIndex.hpp"

#include <cmath>

#include "runtime/FocusRing.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Tween.hpp"

ScrollIndex::ScrollIndex(rt::ContainerPtr container, std::function<void(int)> onSelect)
    : container_(std::move(container)), onSelect_(std::move(onSelect)) {
    // Touches already arrive as touch points on every backend; there is no mode to set.
    if (container_) {
        const auto& kids = container_->children();
        Length = int(kids.size());
        for (auto& child : kids) offsets_.push_back(kids.front()->x() - child->x());
        press_ = container_->on(rt::events::MOUSE_DOWN, [this](rt::Event& e) { pressed(e); });
    }
    if (rt::Runtime::exists())
        touchBegin_ = rt::Runtime::get().stage()->on<rt::TouchEvent>(
            rt::events::TOUCH_BEGIN, [this](rt::TouchEvent& e) { touchBegan(e.stageX); });
    setIndex(0);
    pager_ = rt::FocusRing::addPager([this](int dir) {
        const int to = index_ + dir;
        if (to < 0 || to >= Length) return false;
        setIndex(to);
        return true;
    });
}

ScrollIndex::~ScrollIndex() = default;

void ScrollIndex::setIndex(int page) {
    if (page < 0 || page >= Length) return;
    index_ = page;
    rt::Tween::to(container_, kScrollTime,
                  {rt::prop(container_, &rt::DisplayObject::x, &rt::DisplayObject::setX,
                            offsets_[size_t(page)])});
}

// The owner's screen is going while the pager may still be held.
void ScrollIndex::onRemove() {
    press_.remove();
    touchBegin_.remove();
    touchEnd_.remove();
    pager_.reset();
    pressed_ = kNone;
}

void ScrollIndex::touchBegan(double stageX) {
    touchStartX_ = stageX;
    // One end listener, however many touches begin before one ends.
    if (touchEnd_.connected() || !rt::Runtime::exists()) return;
    touchEnd_ = rt::Runtime::get().stage()->on<rt::TouchEvent>(
        rt::events::TOUCH_END, [this](rt::TouchEvent& e) { touchEnded(e.stageX); });
}

void ScrollIndex::touchEnded(double stageX) {
    touchEnd_.remove();  // one end for each swipe
    if (std::abs(stageX - touchStartX_) < kSwipeDistance) {
        // A tap selects only the page it pressed, and only if that page is the current one.
        if (pressed_ == index_ && onSelect_) {
            auto select = onSelect_;  // the owner may drop the pager from inside
            select(index_);
        }
        return;
    }
    setIndex(stageX > touchStartX_ ? index_ - 1 : index_ + 1);
    pressed_ = kNone;
}

void ScrollIndex::pressed(rt::Event& e) {
    // The page is the container's child that holds the target, not a picture inside it.
    auto* target = dynamic_cast<rt::DisplayObject*>(e.target());
    while (target && target->parent() != container_.get()) target = target->parent();
    if (target) pressed_ = container_->getChildIndex(*target);
    if (auto* p = dynamic_cast<rt::PointerEvent*>(&e); p && p->ctrlKey && onSelect_) {
        auto select = onSelect_;
        select(index_);
    }
}
