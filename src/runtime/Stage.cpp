#include "runtime/Stage.hpp"

#include "runtime/Buttons.hpp"
#include "runtime/FocusRing.hpp"

namespace rt {

namespace {

// A pointer paired with the object's life token. Once the token has expired, p is neither handed
// out nor compared, so a new object at the same address is not mistaken for the old one.
struct Ref {
    DisplayObject* p = nullptr;
    std::weak_ptr<void> life;
    DisplayObject* get() const { return life.expired() ? nullptr : p; }
    bool is(const DisplayObject* o) const { return !life.expired() && p == o; }
};

Ref refTo(DisplayObject* o) { return {o, o->lifeToken()}; }

// The topmost target under the point inside c. candidate is the nearest ancestor (below the
// stage) that may be a target; bitmaps, shapes and text hand their hits to it. A hit with no
// candidate passes through to what lies below.
DisplayObject* findTarget(const Container& c, double x, double y, DisplayObject* candidate) {
    auto& kids = c.children();
    // Children are tried from last to first, so the topmost hit wins.
    for (size_t i = kids.size(); i-- > 0;) {
        DisplayObject* child = kids[i].get();
        if (!child->visible()) continue;
        if (auto* cc = dynamic_cast<Container*>(child)) {
            // A container with the mouse disabled passes on the candidate it was given: a bitmap
            // hit inside it, under an enabled parent, returns that parent.
            DisplayObject* own = cc->mouseEnabled() ? cc : candidate;
            if (!cc->mouseChildren()) {
                if (own && cc->hitsContent(x, y)) return own;
                continue;
            }
            if (DisplayObject* t = findTarget(*cc, x, y, own)) return t;
        } else if (candidate && child->hitsContent(x, y)) {  // a leaf's own flag does not matter
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace

struct Stage::InputState {
    Ref over;  // the object the pointer is over (p == stage: the stage)
    bool overSet = false;
    Ref down;  // where the pointer went down
    bool downSet = false;
    bool havePointer = false;
    double lastX = 0, lastY = 0;
    std::optional<Point> onStage;
    void seen(double x, double y) {
        if (x >= 0 && y >= 0 && x < Stage::kWidth && y < Stage::kHeight) onStage = Point{x, y};
    }
};

Stage::Stage()
    : input_(std::make_shared<InputState>()), buttons_(std::make_unique<Buttons>(*this)) {
    isStage_ = true;
}

Stage::~Stage() = default;

std::optional<Point> Stage::lastPointerOnStage() const { return input_->onStage; }

void Stage::pointerSeen() {
    if (buttons_) buttons_->focus().hide();
}

DisplayObject* Stage::targetAt(double stageX, double stageY) const {
    // Starting without a candidate means a bitmap placed directly on the stage gives nullptr,
    // which callers treat as the stage.
    if (!visible() || !mouseChildren()) return nullptr;
    return findTarget(*this, stageX, stageY, nullptr);
}

void Stage::touchBegin(int id, double x, double y) {
    auto taken = accept({StageInput::TouchBegin, id, x, y});
    if (!taken) return;
    pointerSeen();
    pointer() = {x, y};
    input_->seen(x, y);
    DisplayObject* t = targetAt(x, y);
    TouchEvent e(events::TOUCH_BEGIN, id, x, y);
    (t ? static_cast<EventDispatcher&>(*t) : *this).dispatch(e);
}

void Stage::touchEnd(int id, double x, double y) {
    auto taken = accept({StageInput::TouchEnd, id, x, y});
    if (!taken) return;
    pointer() = {x, y};
    DisplayObject* t = targetAt(x, y);
    TouchEvent e(events::TOUCH_END, id, x, y);
    (t ? static_cast<EventDispatcher&>(*t) : *this).dispatch(e);
}

namespace {
void send(DisplayObject& to, const char* type, double x, double y, bool ctrl) {
    PointerEvent e(type, x, y, ctrl);
    to.dispatch(e);
}
}  // namespace

void Stage::pointerDown(double x, double y, bool ctrl) {
    auto taken = accept({StageInput::PointerDown, 0, x, y, ctrl});
    if (!taken) return;
    pointerSeen();
    auto in = input_;
    Hit hit = updateOver(x, y, ctrl);
    DisplayObject* t = hit.target;
    in->down = refTo(t);
    in->downSet = true;
    send(*t, events::MOUSE_DOWN, x, y, ctrl);
}

void Stage::pointerUp(double x, double y, bool ctrl) {
    auto taken = accept({StageInput::PointerUp, 0, x, y, ctrl});
    if (!taken) return;
    auto in = input_;
    Hit hit = updateOver(x, y, ctrl);
    DisplayObject* t = hit.target;
    bool sameTarget = in->downSet && in->down.is(t);
    in->downSet = false;
    in->down = {};
    Ref tr = refTo(t);
    send(*t, events::MOUSE_UP, x, y, ctrl);
    if (sameTarget && tr.get()) send(*t, events::CLICK, x, y, ctrl);
}

void Stage::pointerMove(double x, double y, bool ctrl) {
    auto taken = accept({StageInput::PointerMove, 0, x, y, ctrl});
    if (!taken) return;
    auto in = input_;
    // A motion that moved nothing (a window resize reports one) is no sign of the mouse.
    if (!in->havePointer || x != in->lastX || y != in->lastY) pointerSeen();
    if (in->havePointer) {
        if (DisplayObject* d = DisplayObject::dragged()) {
            // The pointer's displacement, seen in the dragged object's parent space.
            if (Container* p = d->parent()) {
                Point a = p->globalToLocal({in->lastX, in->lastY}), b = p->globalToLocal({x, y});
                d->setX(d->x() + b.x - a.x);
                d->setY(d->y() + b.y - a.y);
            } else {
                d->setX(d->x() + x - in->lastX);
                d->setY(d->y() + y - in->lastY);
            }
        }
    }
    Hit hit = updateOver(x, y, ctrl);
    send(*hit.target, events::MOUSE_MOVE, x, y, ctrl);
}

Stage::Hit Stage::updateOver(double x, double y, bool ctrl) {
    auto state = input_;
    Stage& stage = *this;
    InputState& in = *state;
    in.havePointer = true;
    pointer() = {x, y};
    in.lastX = x;
    in.lastY = y;
    in.seen(x, y);
    DisplayObject* t = stage.targetAt(x, y);
    if (!t) t = &stage;
    DisplayObject* old = in.overSet ? in.over.get() : nullptr;
    std::shared_ptr<void> keep = t->weak_from_this().lock();
    if (!in.overSet || old != t || !in.over.is(t)) {
        Ref tr = refTo(t);
        in.over = tr;
        in.overSet = true;
        if (old) send(*old, events::MOUSE_OUT, x, y, ctrl);
        if (tr.get()) send(*t, events::MOUSE_OVER, x, y, ctrl);
        if (!tr.get()) return {&stage, stage.weak_from_this().lock()};
    }
    return {t, std::move(keep)};
}

bool Stage::keyDown(int keyCode) {
    auto taken = accept({StageInput::Key, keyCode});
    if (!taken) return false;
    KeyEvent e(events::KEY_DOWN, keyCode);
    dispatch(e);
    return e.isDefaultPrevented();
}

void Stage::focusLost() {
    auto taken = accept({StageInput::FocusLost});
    if (!taken) return;
    Event e(events::DEACTIVATE);
    DisplayObject::broadcast(e);
}

bool Stage::changedSinceDrawn() const { return !everDrawn_ || displayChanges() != drawnAt_; }

void Stage::drawn() {
    everDrawn_ = true;
    drawnAt_ = displayChanges();
    // Something was still on its way: count the frame as not yet the whole picture.
    if (detail::drawIncomplete.exchange(false, std::memory_order_relaxed)) drawnAt_ -= 1;
}

void Stage::focusGained() {
    auto taken = accept({StageInput::FocusGained});
    if (!taken) return;
    Event e(events::ACTIVATE);
    DisplayObject::broadcast(e);
}

void Stage::setInputWatcher(std::function<void(const StageInput&)> watcher) {
    watcher_ = std::move(watcher);
}

void Stage::feed(const StageInput& in) {
    struct Feeding {
        bool& flag;
        bool was;
        ~Feeding() { flag = was; }
    } feeding{feeding_, feeding_};
    feeding_ = true;
    switch (in.kind) {
        case StageInput::TouchBegin:
            touchBegin(in.id, in.x, in.y);
            break;
        case StageInput::TouchEnd:
            touchEnd(in.id, in.x, in.y);
            break;
        case StageInput::PointerDown:
            pointerDown(in.x, in.y, in.ctrl);
            break;
        case StageInput::PointerUp:
            pointerUp(in.x, in.y, in.ctrl);
            break;
        case StageInput::PointerMove:
            pointerMove(in.x, in.y, in.ctrl);
            break;
        case StageInput::Key:
            keyDown(in.id);
            break;
        case StageInput::FocusLost:
            focusLost();
            break;
        case StageInput::FocusGained:
            focusGained();
            break;
        case StageInput::ButtonKey:
            if (in.id >= 0 && in.id < kKeyCount)
                buttons_->key(Key(in.id), in.x != 0, (int(in.y) & 1) != 0, (int(in.y) & 2) != 0);
            break;
        case StageInput::PadPress:
            if (in.x >= 0 && in.x < kPadButtonCount)
                buttons_->pad(in.id, PadButton(int(in.x)), in.y != 0);
            break;
        case StageInput::PadGone:
            buttons_->padGone(in.id);
            break;
        case StageInput::MarginPress:
            buttons_->marginPress(in.id, in.x != 0);
            break;
        case StageInput::kKinds:
            break;
    }
}

}  // namespace rt
