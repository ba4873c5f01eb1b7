#pragma once
// Named events, dispatched synchronously: every listener has run before dispatch() returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class DisplayObject;
class EventDispatcher;

// Event type names used by the runtime itself.
namespace events {
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* ENTER_FRAME = "enterFrame";  // broadcast, once per display frame
inline constexpr const char* ACTIVATE = "activate";       // broadcast, focus returned
inline constexpr const char* DEACTIVATE = "deactivate";   // broadcast, focus lost
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* MOUSE_MOVE = "mouseMove";
inline constexpr const char* MOUSE_OVER = "mouseOver";
inline constexpr const char* MOUSE_OUT = "mouseOut";
inline constexpr const char* CLICK = "click";
inline constexpr const char* TOUCH_BEGIN = "touchBegin";
inline constexpr const char* TOUCH_END = "touchEnd";
inline constexpr const char* KEY_DOWN = "keyDown";
}  // namespace events

// Key codes the game cares about (the Android device keys and their desktop stand-ins).
namespace keys {
inline constexpr int BACK = 0x01000016;
inline constexpr int MENU = 0x01000012;
}  // namespace keys

class Event {
  public:
    explicit Event(std::string type, bool bubbles = false)
        : type_(std::move(type)), bubbles_(bubbles) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    // The object the event was dispatched to first, and the one whose listeners run now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    // Stops the walk up the tree after the current object's listeners.
    void stopPropagation() { propagationStopped_ = true; }
    bool propagationStopped() const { return propagationStopped_; }
    // Suppresses the platform's default action (the Back key leaving the application).
    void preventDefault() { defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }

  private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool propagationStopped_ = false;
    bool defaultPrevented_ = false;
};

// Pointer (mouse) events: mouseDown, mouseUp, mouseMove, mouseOver, mouseOut, click. They bubble.
class PointerEvent : public Event {
  public:
    PointerEvent(std::string type, double stageX, double stageY, bool ctrlKey, bool bubbles = true)
        : Event(std::move(type), bubbles), stageX(stageX), stageY(stageY), ctrlKey(ctrlKey) {}
    double stageX, stageY;
    bool ctrlKey;
};

// Touch points: touchBegin, touchEnd. They bubble.
class TouchEvent : public Event {
  public:
    TouchEvent(std::string type, int touchPointID, double stageX, double stageY,
               bool bubbles = true)
        : Event(std::move(type), bubbles),
          touchPointID(touchPointID),
          stageX(stageX),
          stageY(stageY) {}
    int touchPointID;
    double stageX, stageY;
};

// enterFrame, broadcast once per display frame with the loop's time.
class FrameEvent : public Event {
  public:
    explicit FrameEvent(double nowMs) : Event(events::ENTER_FRAME, false), nowMs(nowMs) {}
    double nowMs;
};

// keyDown, dispatched on the stage.
class KeyEvent : public Event {
  public:
    KeyEvent(std::string type, int keyCode) : Event(std::move(type), false), keyCode(keyCode) {}
    int keyCode;
};

// Handle of one added listener. Copyable; remove() is idempotent and safe after the dispatcher
// died.
class Connection {
  public:
    Connection() = default;
    void remove();
    bool connected() const;

  private:
    friend class EventDispatcher;
    struct Slot;
    std::weak_ptr<Slot> slot_;
};

class EventDispatcher {
  public:
    using Handler = std::function<void(Event&)>;

    EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Adds a listener; listeners of one type run in the order they were added.
    Connection on(const std::string& type, Handler handler);
    // Typed convenience: the handler receives the event cast to E (events of another class are
    // passed over).
    template <class E>
    Connection on(const std::string& type, std::function<void(E&)> handler) {
        return on(type, Handler([h = std::move(handler)](Event& e) {
                      if (auto* te = dynamic_cast<E*>(&e)) h(*te);
                  }));
    }
    // Removes every listener of a type.
    void removeAll(const std::string& type);
    bool hasListener(const std::string& type) const;

    // Synchronous dispatch to this object's listeners. For display objects with a bubbling
    // event, the walk continues up through every parent (target first). Listeners are taken as
    // a snapshot at the start of each object's turn: a listener removed during the dispatch
    // does not run if its turn has not come; one added during it runs from the next dispatch.
    // Returns false when the default action was prevented.
    virtual bool dispatch(Event& event);

    // Expires when this object is destroyed; lets holders of a plain pointer check it is alive.
    std::weak_ptr<void> lifeToken() const { return life_; }

  protected:
    // Runs this object's own listeners for the event (no bubbling).
    void deliver(Event& event);
    // Called when the first listener of a type is added or the last one removed; display objects
    // use it to register for broadcast events (enterFrame, activate, deactivate).
    virtual void listenersChanged(const std::string& type, bool nowListening);
    // The next object of a bubbling walk (display objects: the parent).
    virtual EventDispatcher* eventParent() const { return nullptr; }
    // Keeps this object alive while it is dispatched to, when it is owned by a shared_ptr.
    virtual std::shared_ptr<void> keepAlive() { return nullptr; }

  private:
    friend class Connection;
    struct Impl;
    void removeSlot(const std::shared_ptr<Connection::Slot>& slot);
    std::shared_ptr<Impl> impl_;
    std::shared_ptr<char> life_;
};

}  // namespace rt
