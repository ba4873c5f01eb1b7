#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/DisplayObject.hpp"
#include "runtime/StageSize.hpp"

namespace rt {

class Buttons;

// One input as the stage received it (what a recorder keeps and a replay gives back).
struct StageInput {
    enum Kind : uint8_t {
        TouchBegin,
        TouchEnd,
        PointerDown,
        PointerUp,
        PointerMove,
        Key,
        FocusLost,
        FocusGained,
        // The buttons' input (Buttons): a key (id the Key, x 1 down / 0 up, y Shift 1 + Alt 2),
        // a pad's button (id the pad, x the PadButton, y 1 down / 0 up), a pad gone (id), a
        // press on a margin (id its source, x 1 down / 0 up).
        ButtonKey,
        PadPress,
        PadGone,
        MarginPress,
        kKinds
    };
    Kind kind = TouchBegin;
    int id = 0;  // the touch point (touches), the key code (keys)
    double x = 0, y = 0;
    bool ctrl = false;
    friend bool operator==(const StageInput&, const StageInput&) = default;
};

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

    // Gives one recorded input as the methods above would.
    void feed(const StageInput& input);
    // Told of every input above before it is dispatched (one watcher; none clears it).
    void setInputWatcher(std::function<void(const StageInput&)> watcher);
    // While blocked, the methods above ignore every input but what feed() gives (a replay
    // plays in the window: the player's own input would change it).
    void setInputBlocked(bool blocked) { blocked_ = blocked; }
    bool inputBlocked() const { return blocked_; }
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
    // Whether to take an input (not blocked), telling the watcher of it first. What an input
    // gives rise to while it is dispatched (a key's Back, a press's own taps) is part of it: taken
    // whatever the block, and never told apart.
    struct Taken {
        Stage* stage = nullptr;
        explicit operator bool() const { return stage != nullptr; }
        Taken(Stage* s) : stage(s) {
            if (stage) ++stage->nesting_;
        }
        Taken(const Taken&) = delete;
        ~Taken() {
            if (stage) --stage->nesting_;
        }
    };
    Taken accept(const StageInput& input) {
        if (nesting_ > 0) return Taken(this);
        if (blocked_ && !feeding_) return Taken(nullptr);
        if (watcher_) watcher_(input);
        return Taken(this);
    }
    // The mouse or a touch, not a key's own tap: the focus ring hides.
    void pointerSeen();
    friend class Buttons;  // its keys, pads and margin presses are the stage's input too
    std::shared_ptr<InputState> input_;
    uint64_t drawnAt_ = 0;
    bool everDrawn_ = false;
    std::unique_ptr<Buttons> buttons_;
    std::function<void(const StageInput&)> watcher_;
    bool blocked_ = false, feeding_ = false;
    int nesting_ = 0;
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace rt
