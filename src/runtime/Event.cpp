/*
 * Keeps listeners per event type as shared slots and runs them synchronously, first on the target
 * and then, for a bubbling event, up its chain of parents. The dispatcher's lists own the slots,
 * while a Connection holds a weak reference, so dropping a Connection removes nothing. Handlers
 * may remove listeners or destroy dispatchers in mid-dispatch; the removed flag, the snapshot and
 * the life token together allow that.
 */
#include "runtime/Event.hpp"

#include <algorithm>
#include <unordered_map>

namespace rt {

struct Connection::Slot {
    std::string type;
    EventDispatcher::Handler handler;
    bool removed = false;
    EventDispatcher* owner = nullptr;
    // Guards owner, a plain pointer that may be followed only while this token has not expired.
    std::weak_ptr<void> ownerLife;
};

struct EventDispatcher::Impl {
    // Listeners by type, in the order they were added.
    std::unordered_map<std::string, std::vector<std::shared_ptr<Connection::Slot>>> slots;
};

void Connection::remove() {
    auto s = slot_.lock();
    if (!s || s->removed) return;
    // Set before the list is touched, so a dispatch already walking a snapshot skips this slot.
    s->removed = true;
    // The handler stays alive with the slot: it may be the one running right now.
    if (s->ownerLife.lock()) s->owner->removeSlot(s);
}

bool Connection::connected() const {
    auto s = slot_.lock();
    return s && !s->removed && !s->ownerLife.expired();
}

EventDispatcher::EventDispatcher()
    : impl_(std::make_shared<Impl>()), life_(std::make_shared<char>(0)) {}

EventDispatcher::~EventDispatcher() {
    // A snapshot may still hold these slots after the dispatcher is gone; the flag makes their
    // connections read as disconnected.
    for (auto& [type, list] : impl_->slots)
        for (auto& s : list) s->removed = true;
    life_.reset();
}

Connection EventDispatcher::on(const std::string& type, Handler handler) {
    auto s = std::make_shared<Connection::Slot>();
    s->type = type;
    s->handler = std::move(handler);
    s->owner = this;
    s->ownerLife = life_;
    auto& list = impl_->slots[type];
    list.push_back(s);
    Connection c;
    c.slot_ = s;
    // A size of 1 after the push means the type had no listener before. The slot is already in
    // place, so hasListener() is true inside the hook.
    if (list.size() == 1) listenersChanged(type, true);
    return c;
}

void EventDispatcher::removeSlot(const std::shared_ptr<Connection::Slot>& slot) {
    auto it = impl_->slots.find(slot->type);
    if (it == impl_->slots.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    if (list.empty()) {
        std::string type = slot->type;
        // Erased before the hook runs, so hasListener() already answers false there.
        impl_->slots.erase(it);
        listenersChanged(type, false);
    }
}

void EventDispatcher::removeAll(const std::string& type) {
    auto it = impl_->slots.find(type);
    if (it == impl_->slots.end()) return;
    // Erasing the list alone would not stop a running dispatch, whose snapshot shares these slots.
    for (auto& s : it->second) s->removed = true;
    impl_->slots.erase(it);
    listenersChanged(type, false);
}

bool EventDispatcher::hasListener(const std::string& type) const {
    auto it = impl_->slots.find(type);
    return it != impl_->slots.end() && !it->second.empty();
}

void EventDispatcher::listenersChanged(const std::string&, bool) {}

void EventDispatcher::deliver(Event& event) {
    auto it = impl_->slots.find(event.type());
    if (it == impl_->slots.end()) return;
    // Snapshot: listeners added now wait for the next dispatch; removed ones are skipped.
    auto snapshot = it->second;
    // A local copy, because life_ itself goes away with the object.
    std::weak_ptr<void> life = life_;
    event.currentTarget_ = this;
    for (auto& s : snapshot) {
        if (s->removed) continue;
        s->handler(event);
        if (life.expired()) return;  // a listener destroyed this object
    }
}

bool EventDispatcher::dispatch(Event& event) {
    event.target_ = this;
    event.propagationStopped_ = false;
    // The walk is fixed at the start, like the tree it was dispatched in.
    struct Stop {
        EventDispatcher* d;
        std::weak_ptr<void> life;
        std::shared_ptr<void> hold;
    };
    std::vector<Stop> path;
    path.push_back({this, life_, keepAlive()});
    if (event.bubbles())
        for (EventDispatcher* p = eventParent(); p; p = p->eventParent())
            path.push_back({p, p->life_, p->keepAlive()});
    for (auto& stop : path) {
        // An earlier listener may have destroyed an object that keepAlive() does not hold; the
        // walk then goes on with the next one.
        if (stop.life.expired()) continue;
        stop.d->deliver(event);
        if (event.propagationStopped_) break;
    }
    // From here on only the event is touched, since this object may be gone.
    event.currentTarget_ = nullptr;
    return !event.defaultPrevented_;
}

}  // namespace rt
