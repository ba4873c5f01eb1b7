#include "runtime/sdl/SdlInput.hpp"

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

namespace {
bool ctrlHeld() { return (SDL_GetModState() & KMOD_CTRL) != 0; }
}  // namespace

bool SdlInput::idInUse(int id) const {
    if (mouseDown_ && mouseTouchId_ == id) return true;
    for (auto& [key, f] : fingers_)
        if (f.id == id) return true;
    return false;
}

// The smallest id no live touch holds: the mouse and a lone finger are touch point 0.
int SdlInput::allocTouchId() const {
    int id = 0;
    while (idInUse(id)) ++id;
    return id;
}

void SdlInput::mousePress(Point p, bool ctrl) {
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
                mousePress(p, ctrlHeld());
            } else {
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
            bool primary = fingers_.empty() && !mouseDown_;
            Finger f{allocTouchId(), primary};
            fingers_[key] = f;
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
            Point p = fingerToStage(e.tfinger.x, e.tfinger.y, windowW, windowH, stretch_);
            stage_.touchEnd(f.id, p.x, p.y);
            if (f.primary) stage_.pointerUp(p.x, p.y, ctrlHeld());
            return Result::Handled;
        }

        case SDL_KEYDOWN: {
            int code = stageKeyOf(e.key.keysym.sym);
            if (code == 0 || e.key.repeat) return Result::Ignored;  // a held key is one press
            bool prevented = stage_.keyDown(code);
#ifdef __ANDROID__
            // Back is trapped so the game hears it; when nobody took it, do what Back does.
            if (!prevented && code == keys::BACK) SDL_AndroidBackButton();
#else
            (void)prevented;
#endif
            return Result::Handled;
        }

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
