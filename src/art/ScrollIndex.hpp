#pragma once
// The swipe pager: turns a container whose children stand side by side into pages. A
// horizontal swipe anywhere on the stage moves the container by one page (a one-second tween);
// a tap on the child that is the current page calls back with its number. The pager owns no
// display objects: it moves the container's x and listens to input until onRemove().

#include <functional>
#include <memory>
#include <vector>

#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"

class ScrollIndex {
  public:
    static constexpr int kNone = 9999;
    // Touches that move less than this far are taps.
    static constexpr double kSwipeDistance = 10;
    static constexpr double kScrollTime = 1;

    ScrollIndex(rt::ContainerPtr container, std::function<void(int)> onSelect);
    ~ScrollIndex();
    ScrollIndex(const ScrollIndex&) = delete;
    ScrollIndex& operator=(const ScrollIndex&) = delete;

    // The number of pages: the container's children at construction.
    int Length = 0;

    int Index() const { return index_; }
    // A page outside 0..Length - 1 is ignored; otherwise the container moves to it. A request
    // while moving takes over the running tween, so the container ends at the last page asked.
    void setIndex(int page);

    // The child position of the page last pressed, kNone when none.
    int pressedPage() const { return pressed_; }
    // The container x that shows each page where the first child stood.
    const std::vector<double>& offsets() const { return offsets_; }

    // Stops listening for every input, a touch already begun included, and forgets the pressed
    // page: a finger still down when the owner leaves must not select on the next screen.
    void onRemove();

  private:
    void touchBegan(double stageX);
    void touchEnded(double stageX);
    void pressed(rt::Event& e);

    rt::ContainerPtr container_;
    std::function<void(int)> onSelect_;
    std::vector<double> offsets_;
    int index_ = 0;
    int pressed_ = kNone;
    double touchStartX_ = 0;
    rt::ScopedConnection press_, touchBegin_, touchEnd_;
    std::shared_ptr<void> pager_;  // Left/Right at the focus ring's edge, the shoulders
};
