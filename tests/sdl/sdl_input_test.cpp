// SDL events into stage input: the exact-fit mapping, the mouse as pointer and touch point 0,
// fingers as touch points, keys, and focus delivered once per transition.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/Event.hpp"
#include "runtime/Stage.hpp"
#include "runtime/sdl/SdlInput.hpp"

using namespace rt;
using rt::sdl::SdlInput;

namespace {

// Writes every input event the stage hears as one line, in order.
struct Recorder {
    explicit Recorder(Stage& s) {
        auto touch = [this](Event& e) {
            auto& t = static_cast<TouchEvent&>(e);
            log.push_back(e.type() + " " + std::to_string(t.touchPointID) + " " +
                          xy(t.stageX, t.stageY));
        };
        auto ptr = [this](Event& e) {
            auto& p = static_cast<PointerEvent&>(e);
            log.push_back(e.type() + " " + xy(p.stageX, p.stageY) + (p.ctrlKey ? " ctrl" : ""));
        };
        for (const char* t : {events::TOUCH_BEGIN, events::TOUCH_END})
            conns.push_back(s.on(t, touch));
        for (const char* t : {events::MOUSE_DOWN, events::MOUSE_UP, events::CLICK})
            conns.push_back(s.on(t, ptr));
        conns.push_back(s.on(events::KEY_DOWN, [this](Event& e) {
            log.push_back("key " + std::to_string(static_cast<KeyEvent&>(e).keyCode));
        }));
        conns.push_back(s.on(events::DEACTIVATE, [this](Event&) { log.push_back("deactivate"); }));
        conns.push_back(s.on(events::ACTIVATE, [this](Event&) { log.push_back("activate"); }));
    }
    static std::string xy(double x, double y) {
        char b[64];
        std::snprintf(b, sizeof b, "%g,%g", x, y);
        return b;
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
    std::vector<Connection> conns;
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID dev = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = dev;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

}  // namespace

TEST(SdlInput, WindowToStageKeepsTheStageProportionsOrStretches) {
    struct Case {
        double wx, wy;
        int w, h;
        bool stretch;
        double sx, sy;
    } cases[] = {
        {0, 0, 960, 640, false, 0, 0},
        {960, 640, 960, 640, false, 480, 320},
        {480, 160, 960, 640, false, 240, 80},
        // 1600 x 600: scale 1.875, the stage 900 wide from x 350; left of it is margin.
        {350, 0, 1600, 600, false, 0, 0},
        {800, 300, 1600, 600, false, 240, 160},
        {100, 300, 1600, 600, false, -133.333333333333333, 160},
        // 400 x 800: scale 0.8333, the stage 266.67 tall from y 266.
        {200, 266, 400, 800, false, 240, 0},
        {200, 100, 400, 800, false, 240, -199.2},
        // Stretched: each axis on its own, the aspect ratio not kept.
        {350, 300, 700, 600, true, 240, 160},
        {1000, 100, 500, 1000, true, 960, 32},
        {10, 10, 0, 0, false, 10, 10},  // a window with no size yet maps nothing away
    };
    for (auto& c : cases) {
        Point p = sdl::windowToStage(c.wx, c.wy, c.w, c.h, c.stretch);
        EXPECT_NEAR(p.x, c.sx, 1e-9) << c.wx << "," << c.wy << " in " << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, c.sy, 1e-9) << c.wx << "," << c.wy << " in " << c.w << "x" << c.h;
    }
    Point f = sdl::fingerToStage(0.5, 0.25, 960, 640);
    EXPECT_DOUBLE_EQ(f.x, 240);
    EXPECT_DOUBLE_EQ(f.y, 80);
    Point g = sdl::fingerToStage(0.5, 0.5, 1600, 600);
    EXPECT_DOUBLE_EQ(g.x, 240);
    EXPECT_DOUBLE_EQ(g.y, 160);
}

TEST(SdlInput, KeysMapToBackAndMenu) {
    struct Case {
        SDL_Keycode sym;
        int code;
    } cases[] = {{SDLK_ESCAPE, keys::BACK},
                 {SDLK_BACKSPACE, keys::BACK},
                 {SDLK_AC_BACK, keys::BACK},
                 {SDLK_F1, keys::MENU},
                 {SDLK_MENU, keys::MENU},
                 {SDLK_a, 0},
                 {SDLK_SPACE, 0}};
    for (auto& c : cases) EXPECT_EQ(sdl::stageKeyOf(c.sym), c.code) << SDL_GetKeyName(c.sym);

    Stage stage;
    Recorder rec(stage);
    SdlInput in(stage);
    in.handle(key(SDLK_ESCAPE), 960, 640);
    in.handle(key(SDLK_ESCAPE, true), 960, 640);  // held down: still one press
    in.handle(key(SDLK_F1), 960, 640);
    in.handle(key(SDLK_a), 960, 640);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"key " + std::to_string(keys::BACK),
                                                    "key " + std::to_string(keys::MENU)}));
}

TEST(SdlInput, LeftMouseIsPointerAndTouchPointZeroInStageCoordinates) {
    Stage stage;
    Recorder rec(stage);
    SdlInput in(stage);
    // Several events of one frame, each delivered in order.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 480, 160), 960, 640);
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 500, 200), 960, 640);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT), 960,
              640);  // not the pointer
    SDL_SetModState(KMOD_LCTRL);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), 750, 500);
    SDL_SetModState(KMOD_NONE);
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 750, 500), 750, 500);
    EXPECT_EQ(rec.take(),
              (std::vector<std::string>{"touchBegin 0 240,80", "mouseDown 240,80",
                                        "touchEnd 0 250,100", "mouseUp 250,100", "click 250,100",
                                        "touchBegin 0 0,0", "mouseDown 0,0 ctrl",
                                        "touchEnd 0 480,320", "mouseUp 480,320", "click 480,320"}));

    // SDL's mouse copies of a touch are dropped: the finger events already carry it.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID), 960, 640);
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100, SDL_TOUCH_MOUSEID), 960, 640);
    // A release with no press here (pressed in another window) is nobody's.
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100), 960, 640);
    EXPECT_TRUE(rec.take().empty());
}

TEST(SdlInput, FingersAreTouchPointsAndTheFirstDrivesThePointer) {
    Stage stage;
    Recorder rec(stage);
    SdlInput in(stage);
    in.handle(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f), 960, 640);
    in.handle(finger(SDL_FINGERDOWN, 1002, 0.25f, 0.25f), 960, 640);
    in.handle(finger(SDL_FINGERUP, 1001, 0.5f, 0.5f), 960, 640);
    in.handle(finger(SDL_FINGERDOWN, 1003, 0.75f, 0.75f), 960, 640);  // takes the freed id
    in.handle(finger(SDL_FINGERUP, 1002, 0.25f, 0.25f), 960, 640);
    in.handle(finger(SDL_FINGERUP, 1003, 0.75f, 0.75f), 960, 640);
    in.handle(finger(SDL_FINGERUP, 1003, 0.75f, 0.75f), 960, 640);  // already up
    in.handle(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID), 960,
              640);  // the mouse as a finger
    EXPECT_EQ(rec.take(), (std::vector<std::string>{
                              "touchBegin 0 240,160", "mouseDown 240,160", "touchBegin 1 120,80",
                              "touchEnd 0 240,160", "mouseUp 240,160", "click 240,160",
                              "touchBegin 0 360,240", "touchEnd 1 120,80", "touchEnd 0 360,240"}));
    EXPECT_EQ(in.activeTouches(), 0);

    // The mouse and a finger held together never share an id.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), 960, 640);
    in.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), 960, 640);
    auto log = rec.take();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "touchBegin 0 0,0");
    EXPECT_EQ(log[2], "touchBegin 1 240,160");  // not the pointer: the mouse has it
}

TEST(SdlInput, FocusTransitionsAreDeliveredOnce) {
    Stage stage;
    Recorder rec(stage);
    SdlInput in(stage);
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 960, 640);  // already focused
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 960, 640);
    in.handle(plain(SDL_APP_WILLENTERBACKGROUND), 960, 640);  // Android sends both
    in.handle(plain(SDL_APP_DIDENTERFOREGROUND), 960, 640);
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 960, 640);
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 960, 640);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"deactivate", "activate", "deactivate"}));
    EXPECT_FALSE(in.focused());
    EXPECT_EQ(in.handle(plain(SDL_QUIT), 960, 640), SdlInput::Result::Quit);
}
