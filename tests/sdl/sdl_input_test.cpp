// SDL events into stage input: the window-to-stage mapping, the mouse as pointer and touch
// point 0, fingers as touch points, keys and pads as the stage's buttons, margin presses as the
// one button, and focus delivered once per transition.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Buttons.hpp"
#include "runtime/Event.hpp"
#include "runtime/Stage.hpp"
#include "runtime/sdl/SdlInput.hpp"

using namespace rt;
using rt::sdl::SdlInput;

namespace {

// Writes every input event the stage hears as one line, in order.
struct Recorder {
    // The handlers capture this, so a Recorder must stay where it was built for as long as they
    // can run. Each cast relies on the event names it is registered for: touch names carry a
    // TouchEvent, mouse names and click a PointerEvent.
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
    // %g drops trailing zeros and keeps six significant digits, so 240.0 is logged as "240" and
    // the expected lines stay short.
    static std::string xy(double x, double y) {
        char b[64];
        std::snprintf(b, sizeof b, "%g,%g", x, y);
        return b;
    }
    // Leaves the log empty, so each check sees only what arrived since the one before.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
    std::vector<Connection> conns;
};

// The default which of 0 stands for a real mouse; passing SDL_TOUCH_MOUSEID instead marks the
// event as SDL's copy of a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Here x and y are fractions of the window from 0 to 1, as SDL reports fingers, not pixels as for
// the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID dev = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = dev;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// repeat marks the key-downs SDL sends while a key is held.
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
    // A code of 0 means the stage has no use for the key; the second half of the test shows that
    // such a key sends no event.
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
    // Finger 1001 gets id 0 and the pointer, 1002 gets id 1. Lifting 1001 frees id 0 for 1003, but
    // 1002 is still down and 1003 gets no mouse lines: taking over id 0 doesn't bring the pointer
    // with it.
    in.handle(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f), 960, 640);
    in.handle(finger(SDL_FINGERDOWN, 1002, 0.25f, 0.25f), 960, 640);
    in.handle(finger(SDL_FINGERUP, 1001, 0.5f, 0.5f), 960, 640);
    in.handle(finger(SDL_FINGERDOWN, 1003, 0.75f, 0.75f), 960, 640);  // takes the freed id
    in.handle(finger(SDL_FINGERUP, 1002, 0.25f, 0.25f), 960, 640);
    in.handle(finger(SDL_FINGERUP, 1003, 0.75f, 0.75f), 960, 640);
    in.handle(finger(SDL_FINGERUP, 1003, 0.75f, 0.75f), 960, 640);  // already up
    // SDL can also report the mouse as a finger; since the mouse events already arrive, handling
    // this one would count the press twice.
    in.handle(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID), 960,
              640);  // the mouse as a finger
    EXPECT_EQ(rec.take(), (std::vector<std::string>{
                              "touchBegin 0 240,160", "mouseDown 240,160", "touchBegin 1 120,80",
                              "touchEnd 0 240,160", "mouseUp 240,160", "click 240,160",
                              "touchBegin 0 360,240", "touchEnd 1 120,80", "touchEnd 0 360,240"}));
    // Neither the repeated release nor the dropped mouse finger may upset the count.
    EXPECT_EQ(in.activeTouches(), 0);

    // The mouse and a finger held together never share an id.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), 960, 640);
    in.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), 960, 640);
    auto log = rec.take();
    // Stops before the indexing below if lines are missing. The three are the mouse's touch and
    // press, then the finger's touch alone.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "touchBegin 0 0,0");
    EXPECT_EQ(log[2], "touchBegin 1 240,160");  // not the pointer: the mouse has it
}

TEST(SdlInput, FocusTransitionsAreDeliveredOnce) {
    Stage stage;
    Recorder rec(stage);
    SdlInput in(stage);
    // Input starts out focused, so this first gain is no transition and logs nothing.
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 960, 640);  // already focused
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 960, 640);
    in.handle(plain(SDL_APP_WILLENTERBACKGROUND), 960, 640);  // Android sends both
    // Coming to the foreground already restores focus, so the window's own gain after it is
    // swallowed. Six events thus make three transitions.
    in.handle(plain(SDL_APP_DIDENTERFOREGROUND), 960, 640);
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 960, 640);
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 960, 640);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"deactivate", "activate", "deactivate"}));
    EXPECT_FALSE(in.focused());
    // Quitting is reported through the return value, so the caller's loop has to act on it.
    EXPECT_EQ(in.handle(plain(SDL_QUIT), 960, 640), SdlInput::Result::Quit);
}

namespace {

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// A run that always flies, writing each change of its hold.
struct Flyer {
    std::vector<bool> holds;
    std::shared_ptr<HoldTaker> taker = std::make_shared<HoldTaker>();
    explicit Flyer(Stage& s) {
        taker->flying = [] { return true; };
        taker->hold = [this](bool down) { holds.push_back(down); };
        s.buttons().setHoldTaker(taker);
    }
};

}  // namespace

TEST(SdlInput, KeysAndControllerButtonsMapToTheStagesButtons) {
    struct KeyCase {
        SDL_Keycode sym;
        std::optional<Key> key;
    } keys[] = {{SDLK_SPACE, Key::Space},   {SDLK_UP, Key::Up},          {SDLK_w, Key::W},
                {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter}, {SDLK_TAB, Key::Tab},
                {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},    {SDLK_DOWN, Key::Down},
                {SDLK_ESCAPE, Key::Escape}, {SDLK_F1, Key::F1},          {SDLK_F11, Key::F11},
                {SDLK_a, std::nullopt},     {SDLK_F12, std::nullopt}};
    for (auto& c : keys) EXPECT_EQ(sdl::keyOf(c.sym), c.key) << SDL_GetKeyName(c.sym);
    struct PadCase {
        Uint8 b;
        std::optional<PadButton> pad;
    } pads[] = {{SDL_CONTROLLER_BUTTON_A, PadButton::A},
                {SDL_CONTROLLER_BUTTON_B, PadButton::B},
                {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
                {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
                {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
                {SDL_CONTROLLER_BUTTON_MISC1, std::nullopt}};
    for (auto& c : pads) EXPECT_EQ(sdl::padButtonOf(c.b), c.pad) << int(c.b);
}

TEST(SdlInput, AKeyHeldIsOneHoldAndAltEnterIsFullscreenNotEnter) {
    Stage stage;
    Flyer run(stage);
    SdlInput in(stage);
    int toggles = 0;
    stage.buttons().toggleFullscreen = [&] { ++toggles; };
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE), 960, 640);
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE, 0, true), 960, 640);  // repeats
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE, 0, true), 960, 640);
    in.handle(keyEvent(SDL_KEYUP, SDLK_SPACE), 960, 640);
    EXPECT_EQ(run.holds, (std::vector<bool>{true, false}));
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), 960, 640);
    in.handle(keyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), 960, 640);
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_F11), 960, 640);
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(run.holds.size(), 2u) << "Alt+Enter never also counts as Enter";
}

TEST(SdlInput, APressOnAMarginIsTheHoldNeverATouch) {
    struct Case {
        int w, h;
        int mx, my;  // on a margin
        int sx, sy;  // on the stage
    } cases[] = {{400, 800, 200, 100, 200, 400}, {1600, 600, 100, 300, 800, 300}};
    for (auto& c : cases) {
        Stage stage;
        Recorder rec(stage);
        Flyer run(stage);
        SdlInput in(stage);
        in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, c.mx, c.my), c.w, c.h);
        in.handle(finger(SDL_FINGERDOWN, 9, float(c.mx) / c.w, float(c.my) / c.h), c.w, c.h);
        in.handle(mouseButton(SDL_MOUSEBUTTONUP, c.mx, c.my), c.w, c.h);
        EXPECT_EQ(run.holds, std::vector<bool>{true}) << c.w << "x" << c.h;
        in.handle(finger(SDL_FINGERUP, 9, float(c.mx) / c.w, float(c.my) / c.h), c.w, c.h);
        EXPECT_EQ(run.holds, (std::vector<bool>{true, false})) << c.w << "x" << c.h;
        EXPECT_TRUE(rec.take().empty()) << "no touch, pointer or click reached the stage";
        // On the stage a press is the touch it always was, at the mapped point.
        in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, c.sx, c.sy), c.w, c.h);
        auto log = rec.take();
        ASSERT_FALSE(log.empty());
        Point p = sdl::windowToStage(c.sx, c.sy, c.w, c.h);
        EXPECT_EQ(log[0], "touchBegin 0 " + Recorder::xy(p.x, p.y)) << c.w << "x" << c.h;
        EXPECT_NEAR(p.x, 240, 1e-9);
        EXPECT_NEAR(p.y, 160, 1);
    }
}

TEST(SdlInput, AnUnknownJoystickIsNamedOnceAndIgnored) {
    Stage stage;
    SdlInput in(stage);
    SDL_Event e{};
    e.type = SDL_JOYDEVICEADDED;
    e.jdevice.which = 0;  // no joystick system: SDL knows no controller there
    testing::internal::CaptureStderr();
    EXPECT_EQ(in.handle(e, 960, 640), SdlInput::Result::Ignored);
    EXPECT_EQ(in.handle(e, 960, 640), SdlInput::Result::Ignored);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("ignored"), std::string::npos) << err;
    EXPECT_EQ(in.pads(), 0);
}

TEST(SdlInput, AVirtualPadComesFliesAndGoes) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Stage stage;
    Flyer run(stage);
    int lost = 0;
    auto l = stage.on(INPUT_LOST, [&](Event&) { ++lost; });
    {
        SdlInput in(stage);
        SDL_Event e;
        auto pump = [&] {
            SDL_GameControllerUpdate();
            while (SDL_PollEvent(&e)) in.handle(e, 960, 640);
        };
        pump();
        ASSERT_EQ(in.pads(), 1);
        SDL_Joystick* j = SDL_JoystickOpen(index);
        ASSERT_NE(j, nullptr) << SDL_GetError();
        SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
        pump();
        EXPECT_EQ(run.holds, std::vector<bool>{true});
        SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
        pump();
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        pump();
        EXPECT_EQ(run.holds, (std::vector<bool>{true, false, true})) << "the trigger flies too";
        SDL_JoystickClose(j);
        SDL_JoystickDetachVirtual(index);
        pump();
        EXPECT_EQ(in.pads(), 0);
        EXPECT_EQ(run.holds, (std::vector<bool>{true, false, true, false}));
        EXPECT_EQ(lost, 1);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}
