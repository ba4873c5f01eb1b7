#pragma once
// Keys and pad buttons, whatever device they come from. In a run that flies, the one-button
// keys (Space, Up, W, Enter; a pad's A, right trigger and up) are one hold of the run's own
// flying input, never a press at some point; elsewhere they walk and press the focus ring
// (FocusRing). Back and Menu reach the stage as its keyDown codes. A key held on a keyboard, a
// pad and the mouse on a margin at once are one hold until every one of them is up.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "runtime/Event.hpp"
#include "runtime/Scoped.hpp"

namespace rt {

class Stage;
class FocusRing;

// The keys the game hears. Shift and Alt come as flags with them.
enum class Key {
    Space,
    Up,
    W,
    Enter,
    Tab,
    Left,
    Right,
    Down,
    Escape,
    Backspace,
    F1,
    F11,
    Menu,
    Back
};
inline constexpr int kKeyCount = int(Key::Back) + 1;
// A game controller's buttons (SDL's names), and its analogue inputs read as buttons.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    Guide,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStick,
    RightStick,
    RightTrigger,
    LeftTrigger,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
};

inline constexpr int kPadButtonCount = int(PadButton::StickRight) + 1;

// The headless driver's names: space, up, w, enter, tab, left, right, down, escape, backspace,
// f1, f11; a, b, x, y, back, start, guide, leftshoulder, rightshoulder, dpup, dpdown, dpleft,
// dpright, righttrigger, lefttrigger. None for any other word.
std::optional<Key> keyNamed(std::string_view name);
std::optional<PadButton> padButtonNamed(std::string_view name);

// Broadcast on the stage when a pad the player was using goes away: a run pauses, as on focus
// loss.
inline constexpr const char* INPUT_LOST = "inputLost";

// What a run hands the stage so that the one button can fly it.
struct HoldTaker {
    std::function<bool()> flying;    // the run flies now (not paused, no board, not ended)
    std::function<void(bool)> hold;  // the hold began (true) or ended (false)
};

class Buttons {
  public:
    explicit Buttons(Stage& stage);
    ~Buttons();
    Buttons(const Buttons&) = delete;
    Buttons& operator=(const Buttons&) = delete;

    // A key went down or up. A second down of a key already down (a repeat) does nothing.
    // Returns true when a listener suppressed the key's default action (Back leaving the app).
    bool key(Key k, bool down, bool shift = false, bool alt = false);
    // Pad `pad`'s button went down or up.
    void pad(int pad, PadButton b, bool down);
    // Pad `pad` went away: what it held is let go, and the stage hears INPUT_LOST when it held
    // anything or was the only pad.
    void padGone(int pad);
    // A press (the mouse or one finger, `source`) on a margin beside the stage, or its end: the
    // hold in a run that flies, otherwise nothing.
    void marginPress(int source, bool down);

    // The run that the one button flies now; the stage keeps only a weak reference, so the
    // run's token going ends it (a hold still on is not ended: the run has gone).
    void setHoldTaker(const std::shared_ptr<HoldTaker>& taker);
    // The one button is held now (a hold began and has not ended).
    bool holding() const { return !holding_.empty(); }

    FocusRing& focus() { return *focus_; }

    // F11 and Alt+Enter: the window toggles desktop fullscreen (nothing when unset).
    std::function<void()> toggleFullscreen;

  private:
    enum class Role { None, OneButton, Move, Back, Menu, PageLeft, PageRight, Fullscreen };
    bool button(uint32_t source, Role role, int dir, bool down);
    // Ends the hold when the run stopped flying (a board opened, the run ended).
    void checkHold();
    void watchFrames(bool on);

    Stage& stage_;
    std::unique_ptr<FocusRing> focus_;
    std::weak_ptr<HoldTaker> taker_;
    std::set<uint32_t> down_;     // every key and button down now
    std::set<uint32_t> holding_;  // those of them holding the one button
    std::set<int> pads_;          // pads heard from
    ScopedConnection frame_;
};

}  // namespace rt
