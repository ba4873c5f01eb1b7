#include "runtime/FocusRing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/DisplayObject.hpp"
#include "runtime/Event.hpp"
#include "runtime/Scoped.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"

namespace rt {

namespace {

// The ring's look: the palette's sun yellow, thick enough to read on any art.
constexpr uint32_t kRingColour = 0xFFD23F;
constexpr double kRingWidth = 3;
constexpr double kRingGap = 3;

struct Registry {
    std::vector<std::weak_ptr<DisplayObject>> preferred;
    std::vector<std::pair<std::weak_ptr<DisplayObject>, int>> marks;  // a Mark each
    std::vector<std::weak_ptr<std::function<bool(int)>>> pagers;
    void prune() {
        std::erase_if(preferred, [](auto& w) { return w.expired(); });
        std::erase_if(marks, [](auto& m) { return m.first.expired(); });
        std::erase_if(pagers, [](auto& w) { return w.expired(); });
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

enum Mark { kUnmarked = -1, kNever = 0, kFocusable = 1, kTabOnly = 2 };

Mark markOf(const DisplayObject& o) {
    for (auto& [w, mark] : registry().marks)
        if (auto p = w.lock(); p.get() == &o) return Mark(mark);
    return kUnmarked;
}

void setMark(const std::shared_ptr<DisplayObject>& o, Mark mark) {
    if (!o) return;
    auto& r = registry();
    r.prune();
    for (auto& m : r.marks)
        if (m.first.lock() == o) {
            m.second = mark;
            return;
        }
    r.marks.emplace_back(o, mark);
}

bool shownWithAncestors(const DisplayObject& o) {
    for (const DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible()) return false;
    return true;
}

Point centreOf(const DisplayObject& o) {
    Rect b = o.getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// The hover look: what the pointer sends on entering or leaving the object, at its centre.
void hover(DisplayObject& o, const char* type) {
    Point c = centreOf(o);
    PointerEvent e(type, c.x, c.y, false);
    o.dispatch(e);
}

bool onStageArea(Point c) {
    return c.x >= 0 && c.y >= 0 && c.x < Stage::kWidth && c.y < Stage::kHeight;
}

}  // namespace

struct FocusRing::Impl {
    DisplayObject* focused = nullptr;
    std::weak_ptr<void> focusedLife;
    // Where the focus was when a likely button that arrived took it: it goes back there when
    // that one goes (a board closing over the screen it covered).
    DisplayObject* before = nullptr;
    std::weak_ptr<void> beforeLife;
    std::shared_ptr<Shape> ring;
    Rect drawn{};
    std::vector<const DisplayObject*> presentPreferred;  // seen at the last refresh
    ScopedConnection frame;
    bool pressing = false;

    DisplayObject* alive() const { return focusedLife.expired() ? nullptr : focused; }
};

FocusRing::FocusRing(Stage& stage) : stage_(stage), impl_(std::make_unique<Impl>()) {}

FocusRing::~FocusRing() = default;

void FocusRing::preferFocus(const std::shared_ptr<DisplayObject>& o) {
    if (!o) return;
    auto& r = registry();
    r.prune();
    r.preferred.push_back(o);
}

void FocusRing::setFocusable(const std::shared_ptr<DisplayObject>& o, bool focusable) {
    setMark(o, focusable ? kFocusable : kNever);
}

void FocusRing::setTabOnly(const std::shared_ptr<DisplayObject>& o) { setMark(o, kTabOnly); }

std::shared_ptr<void> FocusRing::addPager(std::function<bool(int)> page) {
    auto token = std::make_shared<std::function<bool(int)>>(std::move(page));
    auto& r = registry();
    r.prune();
    r.pagers.push_back(token);
    return token;
}

bool FocusRing::takes(const DisplayObject& o) const {
    if (&o == &stage_ || !o.mouseEnabled() || !shownWithAncestors(o)) return false;
    Mark mark = markOf(o);
    if (mark == kNever || (mark == kUnmarked && !o.hasListener(events::CLICK))) return false;
    Rect b = o.getBounds(nullptr);
    if (b.isEmpty()) return false;
    Point c = centreOf(o);
    return onStageArea(c) && stage_.targetAt(c.x, c.y) == &o;
}

std::vector<DisplayObject*> FocusRing::controls() const {
    std::vector<DisplayObject*> found;
    std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
        if (!o.visible()) return;
        if (takes(o)) found.push_back(&o);
        if (auto* c = dynamic_cast<Container*>(&o); c && c->mouseChildren())
            for (auto& child : c->children()) walk(*child);
    };
    walk(stage_);
    // Reading order: rows from the top (a control whose centre lies within half the row's
    // first height joins that row), each row from the left.
    std::vector<std::pair<DisplayObject*, Point>> at;
    for (auto* o : found) at.emplace_back(o, centreOf(*o));
    std::stable_sort(at.begin(), at.end(),
                     [](auto& a, auto& b) { return a.second.y < b.second.y; });
    std::vector<DisplayObject*> out;
    for (size_t i = 0; i < at.size();) {
        double rowY = at[i].second.y;
        double half = at[i].first->getBounds(nullptr).height / 2;
        size_t j = i;
        while (j < at.size() && at[j].second.y - rowY <= half) ++j;
        std::stable_sort(at.begin() + long(i), at.begin() + long(j),
                         [](auto& a, auto& b) { return a.second.x < b.second.x; });
        for (size_t k = i; k < j; ++k) out.push_back(at[k].first);
        i = j;
    }
    return out;
}

bool FocusRing::pressing() const { return impl_->pressing; }

DisplayObject* FocusRing::focused() const { return shown_ ? impl_->alive() : nullptr; }

void FocusRing::setFocus(DisplayObject* o) {
    DisplayObject* old = impl_->alive();
    if (old == o) return;
    impl_->focused = o;
    impl_->focusedLife = o ? o->lifeToken() : std::weak_ptr<void>();
    // The focused button shows its hover look, as under the pointer.
    if (old) hover(*old, events::MOUSE_OUT);
    if (DisplayObject* now = impl_->alive()) hover(*now, events::MOUSE_OVER);
}

void FocusRing::refresh() {
    if (suppressed_ && suppressed_()) {
        hide();
        return;
    }
    auto& r = registry();
    r.prune();
    auto list = controls();
    auto has = [&](const DisplayObject* o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    // A likely button that came into view takes the focus; one merely uncovered (a board over
    // it closed) does not: the focus stays where the player left it.
    std::vector<const DisplayObject*> present;
    DisplayObject* arrived = nullptr;
    for (auto& w : r.preferred) {
        auto p = w.lock();
        if (!p || !p->onStage() || !shownWithAncestors(*p) || !onStageArea(centreOf(*p))) continue;
        present.push_back(p.get());
        bool before = std::find(impl_->presentPreferred.begin(), impl_->presentPreferred.end(),
                                p.get()) != impl_->presentPreferred.end();
        if (!before && has(p.get())) arrived = p.get();
    }
    impl_->presentPreferred = std::move(present);
    DisplayObject* now = impl_->alive();
    if (arrived) {
        if (now && now != arrived) {
            impl_->before = now;
            impl_->beforeLife = now->lifeToken();
        }
        now = arrived;
    } else if (!now || !has(now)) {
        DisplayObject* back = impl_->beforeLife.expired() ? nullptr : impl_->before;
        impl_->before = nullptr;
        impl_->beforeLife.reset();
        now = back && has(back) ? back : nullptr;
        for (auto it = r.preferred.rbegin(); it != r.preferred.rend() && !now; ++it)
            if (auto p = it->lock(); p && has(p.get())) now = p.get();
        // Else the first, but one the arrows reach, where there is one.
        for (auto* o : list)
            if (!now && markOf(*o) != kTabOnly) now = o;
        if (!now && !list.empty()) now = list.front();
    }
    setFocus(now);
    draw();
}

void FocusRing::draw() {
    DisplayObject* f = shown_ ? impl_->alive() : nullptr;
    auto& ring = impl_->ring;
    if (!f) {
        if (ring && ring->parent()) stage_.removeChild(*ring);
        impl_->drawn = {};
        return;
    }
    if (!ring) {
        ring = make<Shape>();
        ring->setName("focusRing");
        ring->setMouseEnabled(false);
    }
    // Kept on top of whatever the game added since, and inside the stage.
    if (ring->parent() != &stage_ || stage_.getChildIndex(*ring) != stage_.numChildren() - 1)
        stage_.addChild(ring);
    Rect b = f->getBounds(nullptr);
    double half = kRingWidth / 2;
    double x0 = std::max(half, b.x - kRingGap), y0 = std::max(half, b.y - kRingGap);
    double x1 = std::min(Stage::kWidth - half, b.x + b.width + kRingGap);
    double y1 = std::min(Stage::kHeight - half, b.y + b.height + kRingGap);
    Rect box{x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    if (box.x == impl_->drawn.x && box.y == impl_->drawn.y && box.width == impl_->drawn.width &&
        box.height == impl_->drawn.height)
        return;
    impl_->drawn = box;
    auto& g = ring->graphics();
    g.clear();
    g.lineStyle(kRingWidth, kRingColour, 1);
    g.drawRect(box.x, box.y, box.width, box.height);
}

void FocusRing::hide() {
    if (!shown_ || impl_->pressing) return;
    shown_ = false;
    impl_->frame.remove();
    // The focused button drops its hover look, unless the pointer is over it now.
    if (DisplayObject* f = impl_->alive();
        f && stage_.targetAt(stage_.mouseX(), stage_.mouseY()) != f)
        hover(*f, events::MOUSE_OUT);
    draw();
}

void FocusRing::show() {
    if (suppressed_ && suppressed_()) return;
    shown_ = true;
    // What came into view while the ring was hidden still counts as arrived: the buttons seen
    // at the last look are remembered from then.
    DisplayObject* was = impl_->alive();
    refresh();
    // Shown again where it was: the button takes its hover look again.
    if (DisplayObject* f = impl_->alive(); f && f == was) hover(*f, events::MOUSE_OVER);
    if (!impl_->frame.connected())
        impl_->frame = stage_.on(events::ENTER_FRAME, [this](Event&) { refresh(); });
}

void FocusRing::move(Move m) {
    if (!shown_) {
        show();
        if (!shown_ || impl_->alive()) return;  // the first key shows where the focus is
    } else {
        refresh();
        if (!shown_) return;
    }
    DisplayObject* from = impl_->alive();
    auto list = controls();
    if (list.empty()) {
        if (m == Move::Left || m == Move::Right) page(m == Move::Left ? -1 : 1);
        return;
    }
    auto at = std::find(list.begin(), list.end(), from);
    if (m == Move::Next || m == Move::Prev) {
        long n = long(list.size());
        long i = at == list.end() ? 0 : long(at - list.begin()) + (m == Move::Next ? 1 : -1);
        setFocus(list[size_t((i % n + n) % n)]);
        draw();
        return;
    }
    Point f = from ? centreOf(*from) : Point{0, 0};
    DisplayObject* best = nullptr;
    double bestScore = std::numeric_limits<double>::infinity();
    for (auto* o : list) {
        if (o == from || markOf(*o) == kTabOnly) continue;
        Point c = centreOf(*o);
        double dx = c.x - f.x, dy = c.y - f.y;
        double along = 0, across = 0;
        switch (m) {
            case Move::Up:
                along = -dy, across = std::abs(dx);
                break;
            case Move::Down:
                along = dy, across = std::abs(dx);
                break;
            case Move::Left:
                along = -dx, across = std::abs(dy);
                break;
            default:
                along = dx, across = std::abs(dy);
                break;
        }
        if (along < 1) continue;
        double score = along + 2 * across;
        if (score < bestScore) bestScore = score, best = o;
    }
    if (best) {
        setFocus(best);
        draw();
    } else if (m == Move::Left || m == Move::Right) {
        page(m == Move::Left ? -1 : 1);  // at an edge: the pager pages, if any
    }
}

void FocusRing::page(int dir) {
    auto& r = registry();
    r.prune();
    auto pagers = r.pagers;
    for (auto it = pagers.rbegin(); it != pagers.rend(); ++it)
        if (auto p = it->lock(); p && *p && (*p)(dir)) return;
}

bool FocusRing::press() {
    if (!shown_)
        show();
    else
        refresh();
    if (!shown_) return false;
    DisplayObject* f = impl_->alive();
    if (!f || !takes(*f)) return false;
    Point c = centreOf(*f);
    // What a tap at its centre sends, as the driver's tap does.
    impl_->pressing = true;
    auto keep = f->weak_from_this().lock();
    stage_.touchBegin(0, c.x, c.y);
    stage_.pointerDown(c.x, c.y);
    stage_.touchEnd(0, c.x, c.y);
    stage_.pointerUp(c.x, c.y);
    impl_->pressing = false;
    return true;
}

}  // namespace rt
