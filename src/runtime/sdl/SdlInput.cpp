#include "runtime/sdl/SdlInput.hpp"

#include <cstdio>

#include "runtime/Event.hpp"
#include "runtime/StageFit.hpp"

namespace rt::sdl {

Point windowToStage(double wx, double wy, int windowW, int windowH, bool stretch) {
    if (windowW <= 0 || windowH <= 0) return {wx, wy};
    return StageFit::of(windowW, windowH, stretch).toStage({wx, wy});
}

Point fingerToStage(double nx, double ny, int windowW, int windowH, bool stretch) {
    if (windowW <= 0 || windowH <= 0) return {nx * Stage::kWidth, ny * Stage::kHeight};
    return windowToStage(nx * windowW, ny * windowH, windowW, windowH, stretch);
}

int stageKeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return keys::BACK;
        case SDLK_F1:
        case SDLK_MENU:
            return keys::MENU;
        default:
            return 0;
    }
}

std::optional<Key> keyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_UP:
            return Key::Up;
        case SDLK_w:
            return Key::W;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_F1:
            return Key::F1;
        case SDLK_MENU:
            return Key::Menu;
        case SDLK_F11:
            return Key::F11;
        default:
            return std::nullopt;
    }
}

std::optional<PadButton> padButtonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

namespace {
bool ctrlHeld() { return (SDL_GetModState() & KMOD_CTRL) != 0; }

// Whether a window point falls on a margin beside the stage.
bool onMargin(double wx, double wy, int w, int h, bool stretch) {
    return w > 0 && h > 0 && !StageFit::of(w, h, stretch).onStage({wx, wy});
}

// An analogue input past this is pressed; back under the lower one it is released, so a
// trigger resting near the line does not flicker.
constexpr int kAxisPress = 16000, kAxisRelease = 8000;
}  // namespace

SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::padAxis(SDL_JoystickID pad, Uint8 axis, int value) {
    auto set = [&](int slot, PadButton b, bool pressed) {
        bool& was = axisDown_[{pad, slot}];
        if (pressed == was) return;
        was = pressed;
        stage_.buttons().pad(int(pad), b, pressed);
    };
    auto past = [&](int slot, int v) {
        bool was = axisDown_[{pad, slot}];
        return was ? v > kAxisRelease : v > kAxisPress;
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            set(0, PadButton::RightTrigger, past(0, value));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            set(1, PadButton::LeftTrigger, past(1, value));
            break;
        case SDL_CONTROLLER_AXIS_LEFTX:
            set(2, PadButton::StickLeft, past(2, -value));
            set(3, PadButton::StickRight, past(3, value));
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            set(4, PadButton::StickUp, past(4, -value));
            set(5, PadButton::StickDown, past(5, value));
            break;
        default:
            break;
    }
}

// mouseTouchId_ keeps its old value after a release, so it counts only while mouseDown_ is set.
bool SdlInput::idInUse(int id) const {
    if (mouseDown_ && mouseTouchId_ == id) return true;
    for (auto& [key, f] : fingers_)
        if (f.id == id) return true;
    return false;
}

// The smallest id no live touch holds: the mouse and a lone finger are touch point 0.
int SdlInput::allocTouchId() const {
    // With the mouse on 0 and a finger on 1, the next finger gets 2; if the finger on 1 lifts
    // first, the next one gets 1 again.
    int id = 0;
    while (idInUse(id)) ++id;
    return id;
}

void SdlInput::mousePress(Point p, bool ctrl) {
    // The id is chosen before mouseDown_ is set; otherwise the stale id would look taken and a
    // lone mouse could get 1 instead of 0.
    mouseTouchId_ = allocTouchId();
    mouseDown_ = true;
    lastMouse_ = p;
    stage_.touchBegin(mouseTouchId_, p.x, p.y);
    stage_.pointerDown(p.x, p.y, ctrl);
}

void SdlInput::mouseRelease(Point p, bool ctrl) {
    mouseDown_ = false;
    lastMouse_ = p;
    stage_.touchEnd(mouseTouchId_, p.x, p.y);
    stage_.pointerUp(p.x, p.y, ctrl);
}

void SdlInput::focusLost() {
    // Window focus and app background events both end up here, so the flag makes the stage hear
    // one loss per gain.
    if (!focused_) return;
    focused_ = false;
    stage_.focusLost();
}

void SdlInput::focusGained() {
    if (focused_) return;
    focused_ = true;
    // A release that happened while another window had the mouse never reached us: end the
    // press now so the game does not think the button is still held.
    if (mouseDown_ && !(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK))
        mouseRelease(lastMouse_, ctrlHeld());
    stage_.focusGained();
}

SdlInput::Result SdlInput::handle(const SDL_Event& e, int windowW, int windowH) {
    switch (e.type) {
        case SDL_QUIT:
            return Result::Quit;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's mouse copies of them would double them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Result::Ignored;
            Point p = windowToStage(e.button.x, e.button.y, windowW, windowH, stretch_);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                if (mouseDown_) mouseRelease(lastMouse_, ctrlHeld());  // its release was lost
                if (mouseOnMargin_) stage_.buttons().marginPress(0, false);
                mouseOnMargin_ = onMargin(e.button.x, e.button.y, windowW, windowH, stretch_);
                if (mouseOnMargin_)
                    stage_.buttons().marginPress(0, true);
                else
                    mousePress(p, ctrlHeld());
            } else {
                if (mouseOnMargin_) {
                    mouseOnMargin_ = false;
                    stage_.buttons().marginPress(0, false);
                    return Result::Handled;
                }
                if (!mouseDown_) return Result::Ignored;  // pressed outside the window
                mouseRelease(p, ctrlHeld());
            }
            return Result::Handled;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Result::Ignored;
            Point p = windowToStage(e.motion.x, e.motion.y, windowW, windowH, stretch_);
            lastMouse_ = p;
            stage_.pointerMove(p.x, p.y, ctrlHeld());
            return Result::Handled;
        }

        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return Result::Ignored;  // the mouse, again
            auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
            if (fingers_.count(key)) return Result::Ignored;
            bool margin = onMargin(double(e.tfinger.x) * windowW, double(e.tfinger.y) * windowH,
                                   windowW, windowH, stretch_);
            bool primary = !margin && !mouseDown_;
            for (auto& [k, other] : fingers_)
                if (!other.margin) primary = false;
            Finger f{allocTouchId(), primary, margin};
            fingers_[key] = f;
            if (margin) {
                stage_.buttons().marginPress(1 + f.id, true);
                return Result::Handled;
            }
            Point p = fingerToStage(e.tfinger.x, e.tfinger.y, windowW, windowH, stretch_);
            stage_.touchBegin(f.id, p.x, p.y);
            if (primary) stage_.pointerDown(p.x, p.y, ctrlHeld());
            return Result::Handled;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find({e.tfinger.touchId, e.tfinger.fingerId});
            if (it == fingers_.end() || !it->second.primary) return Result::Ignored;
            Point p = fingerToStage(e.tfinger.x, e.tfinger.y, windowW, windowH, stretch_);
            stage_.pointerMove(p.x, p.y, ctrlHeld());
            return Result::Handled;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find({e.tfinger.touchId, e.tfinger.fingerId});
            if (it == fingers_.end()) return Result::Ignored;
            Finger f = it->second;
            fingers_.erase(it);
            if (f.margin) {
                stage_.buttons().marginPress(1 + f.id, false);
                return Result::Handled;
            }
            Point p = fingerToStage(e.tfinger.x, e.tfinger.y, windowW, windowH, stretch_);
            stage_.touchEnd(f.id, p.x, p.y);
            if (f.primary) stage_.pointerUp(p.x, p.y, ctrlHeld());
            return Result::Handled;
        }

        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            std::optional<Key> k = keyOf(e.key.keysym.sym);
            if (!k || e.key.repeat) return Result::Ignored;  // a held key is one press
            const Uint16 mod = e.key.keysym.mod;
            bool down = e.type == SDL_KEYDOWN;
            bool prevented =
                stage_.buttons().key(*k, down, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0);
#ifdef __ANDROID__
            // Back is trapped so the game hears it; when nobody took it, do what Back does.
            if (down && !prevented && stageKeyOf(e.key.keysym.sym) == keys::BACK)
                SDL_AndroidBackButton();
#else
            (void)prevented;
#endif
            return Result::Handled;
        }

        case SDL_CONTROLLERDEVICEADDED: {
            if (!SDL_IsGameController(e.cdevice.which)) return Result::Ignored;
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) return Result::Ignored;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (pads_.count(id)) {
                SDL_GameControllerClose(pad);  // SDL opens each once; this is a second report
                return Result::Ignored;
            }
            pads_[id] = pad;
            return Result::Handled;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) return Result::Ignored;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            for (auto a = axisDown_.begin(); a != axisDown_.end();)
                a = a->first.first == e.cdevice.which ? axisDown_.erase(a) : std::next(a);
            stage_.buttons().padGone(int(e.cdevice.which));
            return Result::Handled;
        }
        case SDL_JOYDEVICEADDED: {
            if (SDL_IsGameController(e.jdevice.which)) return Result::Ignored;  // comes as a pad
            const char* n = SDL_JoystickNameForIndex(e.jdevice.which);
            std::string name = n ? n : "(unnamed)";
            if (unknownJoysticks_.insert(name).second)
                std::fprintf(stderr,
                             "Joystick \"%s\" ignored: SDL does not know it as a game controller\n",
                             name.c_str());
            return Result::Ignored;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!pads_.count(e.cbutton.which)) return Result::Ignored;
            std::optional<PadButton> b = padButtonOf(e.cbutton.button);
            if (!b) return Result::Ignored;
            stage_.buttons().pad(int(e.cbutton.which), *b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return Result::Handled;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (!pads_.count(e.caxis.which)) return Result::Ignored;
            padAxis(e.caxis.which, e.caxis.axis, e.caxis.value);
            return Result::Handled;

        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focusLost();
                return Result::Handled;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focusGained();
                return Result::Handled;
            }
            return Result::Ignored;
        case SDL_APP_WILLENTERBACKGROUND:
            focusLost();
            return Result::Handled;
        case SDL_APP_DIDENTERFOREGROUND:
            focusGained();
            return Result::Handled;

        default:
            return Result::Ignored;
    }
}

}  // namespace rt::sdl
