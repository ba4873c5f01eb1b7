#pragma once
// Turns SDL's input events into the stage's input: the left mouse button is the pointer and
// touch point 0, fingers are touch points, keys and game controllers are the stage's buttons
// (the one button, the focus ring, Back and Menu), and window focus and the app's background
// state are the stage's focus. A press on a margin beside the stage is no press at a point:
// it is the one button's hold in a run that flies, and nothing elsewhere.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "runtime/Buttons.hpp"
#include "runtime/Geometry.hpp"
#include "runtime/Stage.hpp"

namespace rt::sdl {

// Window coordinates (SDL's mouse coordinates, in window points) to stage coordinates through
// the window's StageFit, the transform the renderer draws with. A point on a margin maps
// outside 0..480 x 0..320, where no control is: empty sky.
Point windowToStage(double wx, double wy, int windowW, int windowH, bool stretch = false);
// A finger's normalised window position (0..1 on each axis) to stage coordinates.
Point fingerToStage(double nx, double ny, int windowW, int windowH, bool stretch = false);
// The stage key code of an SDL key, or 0 for keys the stage does not hear.
int stageKeyOf(SDL_Keycode sym);
// The stage's button of an SDL key or controller button (none: not one the game hears).
std::optional<Key> keyOf(SDL_Keycode sym);
std::optional<PadButton> padButtonOf(Uint8 sdlButton);

class SdlInput {
  public:
    explicit SdlInput(Stage& stage) : stage_(stage) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    enum class Result { Ignored, Handled, Quit };
    // Delivers one event to the stage at once. windowW/H: the window's size in window points.
    Result handle(const SDL_Event& e, int windowW, int windowH);

    // Stretch the stage over the whole window (the exact fit) instead of keeping 3:2.
    void setStretch(bool stretch) { stretch_ = stretch; }

    bool focused() const { return focused_; }
    bool mouseDown() const { return mouseDown_; }
    int activeTouches() const { return static_cast<int>(fingers_.size()) + (mouseDown_ ? 1 : 0); }
    int pads() const { return static_cast<int>(pads_.size()); }

  private:
    void focusLost();
    void focusGained();
    void mousePress(Point p, bool ctrl);
    void mouseRelease(Point p, bool ctrl);
    void padAxis(SDL_JoystickID pad, Uint8 axis, int value);
    int allocTouchId() const;
    bool idInUse(int id) const;

    Stage& stage_;
    bool stretch_ = false;
    bool focused_ = true;
    bool mouseDown_ = false;
    int mouseTouchId_ = 0;
    Point lastMouse_{};
    bool mouseOnMargin_ = false;  // the held mouse went down on a margin: the one button
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<std::pair<SDL_JoystickID, int>, bool> axisDown_;  // an axis past its threshold
    std::set<std::string> unknownJoysticks_;                   // named once each on stderr
    struct Finger {
        int id;
        bool primary;  // also drives the pointer, so buttons work on a touch screen
        bool margin;   // went down on a margin: the one button, no touch point
    };
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, Finger> fingers_;
};

}  // namespace rt::sdl
