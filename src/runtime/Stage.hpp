#pragma once
#include <memory>
#include <optional>

#include "runtime/DisplayObject.hpp"
#include "runtime/StageSize.hpp"

namespace rt {

class Buttons;

// The root of the display tree: the fixed 480 x 320 logical stage. Keys and focus arrive here.
// The backends feed input through the methods below; they find targets, dispatch the events
// and keep the pointer's over/out state.
class Stage : public Container {
  public:
    static constexpr int kWidth = kStageWidth;
    static constexpr int kHeight = kStageHeight;

    Stage();
    ~Stage() override;
    int stageWidth() const { return kWidth; }
    int stageHeight() const { return kHeight; }

    // The topmost object that a pointer or touch at this stage point would target now: visible
    // (with every ancestor), on the stage, mouseEnabled, under mouseChildren rules. nullptr: the
    // stage itself.
    DisplayObject* targetAt(double stageX, double stageY) const;

    // Input from a backend or the headless driver, in stage coordinates.
    void touchBegin(int id, double x, double y);
    void touchEnd(int id, double x, double y);
    void pointerDown(double x, double y, bool ctrl = false);
    void pointerUp(double x, double y, bool ctrl = false);    // click follows on the same target
    void pointerMove(double x, double y, bool ctrl = false);  // over/out follow the moves
    // Returns true when a listener suppressed the key's default action.
    bool keyDown(int keyCode);
    void focusLost();    // broadcasts deactivate
    void focusGained();  // broadcasts activate

    // Whether anything drawn changed since the last drawn() (true before the first). A backend
    // draws a frame only then (or when its window needs one anyway), and calls drawn() after.
    bool changedSinceDrawn() const;
    // Records that what the stage shows now is on screen. Changes made while drawing (the
    // renderer's own rasters, a text field laid out) are part of that frame.
    void drawn();

    // Keys and pad buttons: the one button, the focus ring, Back and Menu.
    Buttons& buttons() { return *buttons_; }
    // The pointer's last position over the stage (never a margin's), if it ever was there.
    std::optional<Point> lastPointerOnStage() const;

  private:
    struct InputState;
    // The object the pointer input goes to, kept alive while it is dispatched to: an over or
    // out listener may remove (and release) the very object the pointer entered.
    struct Hit {
        DisplayObject* target;
        std::shared_ptr<void> hold;
    };
    // Follows the pointer: out on the object left, over on the object entered. Returns the
    // object under the pointer (the stage when none, or when the entered one died on the way).
    Hit updateOver(double x, double y, bool ctrl);
    // The mouse or a touch, not a key's own tap: the focus ring hides.
    void pointerSeen();
    std::shared_ptr<InputState> input_;
    uint64_t drawnAt_ = 0;
    bool everDrawn_ = false;
    std::unique_ptr<Buttons> buttons_;
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace rt
