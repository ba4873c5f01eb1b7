#pragma once
// The keyboard's and pad's focus: a ring drawn round one control of the topmost screen, moved
// by arrows, Tab and the d-pad, pressed by Enter, Space and A with what a tap at its centre
// sends. A control is an object that takes clicks (or one marked focusable), shown with all its
// ancestors, centred on the stage and uncovered there: exactly what a tap at its centre would
// reach. Scenes only name their likely button (preferFocus); the ring finds the rest itself.
// The mouse or a touch hides it until the next key.

#include <functional>
#include <memory>
#include <vector>

#include "runtime/Geometry.hpp"

namespace rt {

class Stage;
class DisplayObject;
class Shape;

class FocusRing {
  public:
    enum class Move { Up, Down, Left, Right, Next, Prev };

    explicit FocusRing(Stage& stage);
    ~FocusRing();

    // Shows the ring (on the likely or the first control when it showed none), or moves it.
    // Left or Right with no control that way pages a pager, if one listens.
    void move(Move m);
    // Presses the focused control (showing the ring first if it was hidden). False when there
    // is no control to press.
    bool press();
    // The shoulder buttons: pages the pager, if any (dir -1 left, 1 right).
    void page(int dir);
    // The mouse or a touch: hidden until the next key.
    void hide();
    // Re-checks the focus against the screen as it is now (once a frame while shown).
    void refresh();
    // While this says so (a run flies) there is no ring: it hides and shows for no key.
    void setSuppressed(std::function<bool()> suppressed) { suppressed_ = std::move(suppressed); }

    bool shown() const { return shown_; }
    // A press of the ring's own is under way (its tap must not hide the ring).
    bool pressing() const;
    // The focused control, or nullptr.
    DisplayObject* focused() const;
    // Every control the ring may land on now, in reading order.
    std::vector<DisplayObject*> controls() const;

    // A screen's most likely button: it takes the focus when it comes into view.
    static void preferFocus(const std::shared_ptr<DisplayObject>& o);
    // Marks an object as a control (true) though it has no click listener, or never one (false).
    static void setFocusable(const std::shared_ptr<DisplayObject>& o, bool focusable);
    // A control that Tab and Shift+Tab reach but the arrows pass by (a switch beside a row the
    // arrows walk and page), so that keys alone reach it without changing that walk.
    static void setTabOnly(const std::shared_ptr<DisplayObject>& o);
    // A pager that pages on Left/Right at an edge and on the shoulders; it listens while the
    // returned token lives. The function returns whether it paged.
    static std::shared_ptr<void> addPager(std::function<bool(int dir)> page);

  private:
    struct Impl;
    void show();
    void setFocus(DisplayObject* o);
    void draw();
    bool takes(const DisplayObject& o) const;
    Stage& stage_;
    std::unique_ptr<Impl> impl_;
    bool shown_ = false;
    std::function<bool()> suppressed_;
};

}  // namespace rt
