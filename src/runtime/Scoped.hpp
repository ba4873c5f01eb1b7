#pragma once
// A listener that ends itself. EventDispatcher::on() and the loop's onFrame()/addPoller() hand
// back plain handles that may be copied or dropped (a listener meant to live as long as what it
// listens to needs no handle at all). Where a listener must end with its owner, the owner keeps
// one of these instead: it removes the listener when it goes out of scope or is given another,
// unless the listener is released on purpose. Move-only, so one listener has one owner.

#include <utility>

#include "runtime/Event.hpp"
#include "runtime/EventLoop.hpp"

namespace rt {

template <class Handle>
class [[nodiscard]] Scoped {
  public:
    Scoped() = default;
    // From a fresh handle: `member_ = target.on(...)`.
    Scoped(Handle handle) : handle_(std::move(handle)) {}  // NOLINT: implicit on purpose
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    Scoped(Scoped&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    Scoped& operator=(Scoped&& other) noexcept {
        if (this != &other) {
            remove();
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }
    // Ends the listener held so far, then holds this one.
    Scoped& operator=(Handle handle) {
        remove();
        handle_ = std::move(handle);
        return *this;
    }
    ~Scoped() { remove(); }

    // Ends the listener now (nothing happens when none is held or it has ended already).
    void remove() {
        handle_.remove();
        handle_ = Handle{};
    }
    // Gives the listener up without ending it: it lives on as the handle returned.
    [[nodiscard]] Handle release() { return std::exchange(handle_, Handle{}); }
    const Handle& get() const { return handle_; }
    bool connected() const {
        if constexpr (requires { handle_.connected(); })
            return handle_.connected();
        else
            return handle_.active();
    }

  private:
    Handle handle_;
};

using ScopedConnection = Scoped<Connection>;
using ScopedPulse = Scoped<EventLoop::PulseHandle>;

}  // namespace rt
