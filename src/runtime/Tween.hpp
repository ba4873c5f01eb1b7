#pragma once
// Tweens animate numeric properties of one target over seconds, on the frame pulse.
//
//   rt::Tween::to(board, 1.0, {rt::prop(board, &Board::y, &Board::setY, 40.0)})
//       .delay(0.5).ease(rt::Ease::bounceOut).onComplete([] { ... });
//
// A property is reached through a getter/setter pair; rt::intProp cuts every stored value
// toward zero (for integer properties such as a shown score).

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace rt {

using EaseFn = double (*)(double t);  // t in [0, 1] -> progress

namespace Ease {
double linear(double t);
double easeOut(double t);  // the default: quadratic ease-out
double bounceOut(double t);
}  // namespace Ease

struct TweenProp {
    std::function<double()> get;
    std::function<void(double)> set;
    double to = 0;
    // Names the property (prop() and intProp() fill it in). When a tween starts, running tweens
    // of the same target lose the properties it takes over; one left with none is killed, and
    // never completes. Empty: never taken over.
    std::string key;
};

namespace detail {
template <class M>
std::string memberKey(M m) {
    return std::string(reinterpret_cast<const char*>(&m), sizeof m);
}
}  // namespace detail

// A property of obj reached by a getter/setter pair.
template <class T, class R, class A>
TweenProp prop(const std::shared_ptr<T>& obj, R (T::*getter)() const, void (T::*setter)(A),
               double to) {
    std::weak_ptr<T> w = obj;
    return {[w, getter] {
                auto o = w.lock();
                return o ? double(((*o).*getter)()) : 0.0;
            },
            [w, setter](double v) {
                if (auto o = w.lock()) ((*o).*setter)(static_cast<A>(v));
            },
            to, detail::memberKey(setter)};
}
// Same, for an integer property: values are cut toward zero before they are stored.
template <class T, class R, class A>
TweenProp intProp(const std::shared_ptr<T>& obj, R (T::*getter)() const, void (T::*setter)(A),
                  double to) {
    std::weak_ptr<T> w = obj;
    return {[w, getter] {
                auto o = w.lock();
                return o ? double(((*o).*getter)()) : 0.0;
            },
            [w, setter](double v) {
                if (auto o = w.lock()) ((*o).*setter)(static_cast<A>(static_cast<long long>(v)));
            },
            to, detail::memberKey(setter)};
}

// The same two for an object of a class derived from the one declaring the accessors
// (a Bitmap's alpha through DisplayObject::alpha / setAlpha).
template <class O, class T, class R, class A>
requires(std::is_base_of_v<T, O> && !std::is_same_v<T, O>) TweenProp
    prop(const std::shared_ptr<O>& obj, R (T::*getter)() const, void (T::*setter)(A), double to) {
    return prop(std::shared_ptr<T>(obj), getter, setter, to);
}
template <class O, class T, class R, class A>
requires(std::is_base_of_v<T, O> && !std::is_same_v<T, O>) TweenProp
    intProp(const std::shared_ptr<O>& obj, R (T::*getter)() const, void (T::*setter)(A),
            double to) {
    return intProp(std::shared_ptr<T>(obj), getter, setter, to);
}

class EventLoop;

class Tween {
  public:
    struct State;

    // Starts a tween of target (any object, used as the key for kill/pause/resume) over seconds.
    // With no properties it animates nothing and only times (the skills' duration timer).
    static Tween to(const void* target, double seconds, std::vector<TweenProp> props = {});
    template <class T>
    static Tween to(const std::shared_ptr<T>& target, double seconds,
                    std::vector<TweenProp> props = {}) {
        return to(static_cast<const void*>(target.get()), seconds, std::move(props));
    }

    Tween& delay(double seconds);
    Tween& ease(EaseFn fn);
    Tween& onComplete(std::function<void()> fn);
    void kill();

    // Every tween of a target: remove (no completion), pause, resume where it stopped.
    static void killTweensOf(const void* target);
    static void pauseTweensOf(const void* target);
    static void resumeTweensOf(const void* target);
    static int countOf(const void* target);
    // Every running or paused tween, of any target.
    static int count();
    // Removes every tween (no completions). The runtime does it when it goes, so no tween of a
    // finished game, nor the callbacks it holds, runs on the next runtime's clock.
    static void killAll();

    // Tweens run on this loop's frame pulse (set by the runtime at start-up).
    static void attach(EventLoop* loop);
    static EventLoop* attachedLoop();

  private:
    explicit Tween(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

}  // namespace rt
