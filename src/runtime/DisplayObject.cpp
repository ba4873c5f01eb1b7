#include "runtime/DisplayObject.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "runtime/Stage.hpp"

namespace rt {

namespace {

// A plain pointer with a liveness check, for objects that may not be held by shared_ptr.
struct Ref {
    DisplayObject* p = nullptr;
    std::weak_ptr<void> life;
    DisplayObject* get() const { return life.expired() ? nullptr : p; }
};

// Kept for the life of the process (never destroyed), so display objects held by other
// static objects may still be destroyed safely at exit.
struct Globals {
    Ref drag;
    std::vector<Ref> enterFrame, activate, deactivate;
};

Globals& globals() {
    static Globals* g = new Globals;
    return *g;
}

bool isBroadcastType(const std::string& t) {
    return t == events::ENTER_FRAME || t == events::ACTIVATE || t == events::DEACTIVATE;
}

// Listeners of broadcast events, per type, in the order they started listening.
std::vector<Ref>& registry(const std::string& type) {
    Globals& g = globals();
    if (type == events::ENTER_FRAME) return g.enterFrame;
    if (type == events::ACTIVATE) return g.activate;
    return g.deactivate;
}

void unregister(const std::string& type, const DisplayObject* obj) {
    auto& r = registry(type);
    r.erase(std::remove_if(r.begin(), r.end(), [obj](const Ref& e) { return e.p == obj; }),
            r.end());
}

}  // namespace

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    for (const char* t : {events::ENTER_FRAME, events::ACTIVATE, events::DEACTIVATE})
        unregister(t, this);
    if (globals().drag.p == this) globals().drag = {};
}

void DisplayObject::setRotation(double deg) {
    if (!std::isfinite(deg)) return;
    double r = std::fmod(deg, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    setDrawn(rotation_, r);
}

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->isStage_ ? static_cast<Stage*>(const_cast<DisplayObject*>(o)) : nullptr;
}

Matrix DisplayObject::transform() const {
    return Matrix::translation(x_, y_) * Matrix::rotationDegrees(rotation_) *
           Matrix::scaling(scaleX_, scaleY_);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = transform();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->transform() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const {
    return concatenatedMatrix().inverted().apply(p);
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Matrix m = concatenatedMatrix();
    if (space) m = space->concatenatedMatrix().inverted() * m;
    return m.applyToRect(localBounds());
}

double DisplayObject::width() const { return transform().applyToRect(localBounds()).width; }
double DisplayObject::height() const { return transform().applyToRect(localBounds()).height; }

void DisplayObject::setWidth(double w) {
    double lw = localBounds().width;
    if (lw > 0) setScaleX(w / lw);
}
void DisplayObject::setHeight(double h) {
    double lh = localBounds().height;
    if (lh > 0) setScaleY(h / lh);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

bool DisplayObject::hitTestPoint(double stageX, double stageY) const {
    return getBounds(nullptr).contains(stageX, stageY);
}

bool DisplayObject::hitsContent(double stageX, double stageY) const {
    // Squashed flat (a scale of 0 on the way): nothing drawn to hit. The inverse would map every
    // point onto the local origin and make the object catch input everywhere.
    Matrix m = concatenatedMatrix();
    if (m.a * m.d - m.b * m.c == 0) return false;
    Point p = m.inverted().apply({stageX, stageY});
    return localBounds().contains(p.x, p.y);
}

bool DisplayObject::announce(DisplayObject& o, bool nowOnStage) {
    if (o.announcedOnStage_ == nowOnStage) return false;
    if (nowOnStage && !o.onStage()) return false;  // left again before its turn came
    o.announcedOnStage_ = nowOnStage;
    return true;
}

Point& DisplayObject::pointer() {
    static Point p;
    return p;
}

double DisplayObject::mouseX() const { return globalToLocal(pointer()).x; }
double DisplayObject::mouseY() const { return globalToLocal(pointer()).y; }

void DisplayObject::startDrag() { globals().drag = {this, lifeToken()}; }
void DisplayObject::stopDrag() {
    if (globals().drag.p == this) globals().drag = {};
}
DisplayObject* DisplayObject::dragged() { return globals().drag.get(); }

bool DisplayObject::dispatch(Event& event) { return EventDispatcher::dispatch(event); }

EventDispatcher* DisplayObject::eventParent() const { return parent_; }

std::shared_ptr<void> DisplayObject::keepAlive() { return weak_from_this().lock(); }

void DisplayObject::listenersChanged(const std::string& type, bool nowListening) {
    if (!isBroadcastType(type)) return;
    unregister(type, this);
    if (nowListening) registry(type).push_back({this, lifeToken()});
}

void DisplayObject::broadcast(Event& event) {
    if (!isBroadcastType(event.type())) return;
    auto snapshot = registry(event.type());
    for (auto& r : snapshot) {
        DisplayObject* o = r.get();
        if (!o) continue;
        auto hold = o->keepAlive();
        o->dispatch(event);
    }
}

// ---- Container

namespace {

void collectSubtree(DisplayObject& o,
                    std::vector<std::pair<DisplayObject*, std::shared_ptr<void>>>& out,
                    std::vector<std::weak_ptr<void>>& lives) {
    out.push_back({&o, o.weak_from_this().lock()});
    lives.push_back(o.lifeToken());
    if (auto* c = dynamic_cast<Container*>(&o))
        for (auto& ch : c->children()) collectSubtree(*ch, out, lives);
}

}  // namespace

// Sends a stage event to every object of the subtree, parents before children. Each object
// remembers the last one it was sent, so that listeners which move objects about (or remove
// them again) never make an object hear the same news twice or miss it.
void Container::notifySubtree(DisplayObject& root, const char* type, bool nowOnStage) {
    std::vector<std::pair<DisplayObject*, std::shared_ptr<void>>> objs;
    std::vector<std::weak_ptr<void>> lives;
    collectSubtree(root, objs, lives);
    for (size_t i = 0; i < objs.size(); ++i) {
        if (lives[i].expired()) continue;
        DisplayObject* o = objs[i].first;
        if (!DisplayObject::announce(*o, nowOnStage)) continue;
        Event e(type, false);
        o->dispatch(e);
    }
}

Container::Container() = default;

Container::~Container() {
    for (auto& c : children_) {
        c->parent_ = nullptr;
        if (c->announcedOnStage_) forgetStageOf(*c);
    }
}

// Objects that outlive the stage they were on (held elsewhere when the stage goes) are off every
// stage now: forget that they were told otherwise, so that a later stage announces them again.
void Container::forgetStageOf(DisplayObject& o) {
    o.announcedOnStage_ = false;
    if (auto* c = dynamic_cast<Container*>(&o))
        for (auto& ch : c->children_) forgetStageOf(*ch);
}

DisplayObject& Container::addChild(DisplayObjectPtr child) {
    int n = numChildren();
    if (child && child->parent_ == this) n -= 1;
    return addChildAt(std::move(child), n);
}

DisplayObject& Container::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) throw std::invalid_argument("addChild: null child");
    if (child.get() == this || (dynamic_cast<Container*>(child.get()) &&
                                static_cast<Container*>(child.get())->contains(*this)))
        throw std::invalid_argument("addChild: a container cannot hold itself or an ancestor");
    if (child->isStage_) throw std::invalid_argument("addChild: the stage cannot be a child");
    bool wasOnStage = child->onStage();
    if (Container* old = child->parent_) {
        auto it = std::find(old->children_.begin(), old->children_.end(), child);
        if (it != old->children_.end()) old->children_.erase(it);
        child->parent_ = nullptr;
    }
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    noteDisplayChange();
    bool nowOnStage = child->onStage();
    if (wasOnStage && !nowOnStage) notifySubtree(*child, events::REMOVED_FROM_STAGE, false);
    if (!wasOnStage && nowOnStage) notifySubtree(*child, events::ADDED_TO_STAGE, true);
    return *child;
}

DisplayObjectPtr Container::removeChild(const DisplayObject& child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

DisplayObjectPtr Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    DisplayObjectPtr child = children_[index];
    if (child->onStage()) {
        // Sent while the objects are still on the stage, so listeners can still reach it.
        notifySubtree(*child, events::REMOVED_FROM_STAGE, false);
        if (child->parent_ != this) return child;  // a listener moved it already
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    noteDisplayChange();
    return child;
}

void Container::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

int Container::getChildIndex(const DisplayObject& child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &child) return static_cast<int>(i);
    return -1;
}

void Container::setChildIndex(const DisplayObject& child, int index) {
    int i = getChildIndex(child);
    if (i < 0) return;
    DisplayObjectPtr c = children_[i];
    children_.erase(children_.begin() + i);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, c);
    if (index != i) noteDisplayChange();
}

DisplayObjectPtr Container::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

bool Container::contains(const DisplayObject& obj) const {
    for (const DisplayObject* o = &obj; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

Rect Container::localBounds() const {
    Rect r;
    for (auto& c : children_) r = r.united(c->transform().applyToRect(c->localBounds()));
    return r;
}

bool Container::hitsContent(double stageX, double stageY) const {
    for (auto& c : children_)
        if (c->visible() && c->hitsContent(stageX, stageY)) return true;
    return false;
}

}  // namespace rt
