#include "runtime/Buttons.hpp"

#include <array>
#include <string>
#include <utility>

#include "runtime/DisplayObject.hpp"
#include "runtime/FocusRing.hpp"
#include "runtime/Stage.hpp"

namespace rt {

namespace {

constexpr std::array<std::pair<std::string_view, Key>, 12> kKeyNames{{
    {"space", Key::Space},
    {"up", Key::Up},
    {"w", Key::W},
    {"enter", Key::Enter},
    {"tab", Key::Tab},
    {"left", Key::Left},
    {"right", Key::Right},
    {"down", Key::Down},
    {"escape", Key::Escape},
    {"backspace", Key::Backspace},
    {"f1", Key::F1},
    {"f11", Key::F11},
}};

constexpr std::array<std::pair<std::string_view, PadButton>, 17> kPadNames{{
    {"a", PadButton::A},
    {"b", PadButton::B},
    {"x", PadButton::X},
    {"y", PadButton::Y},
    {"back", PadButton::Back},
    {"start", PadButton::Start},
    {"guide", PadButton::Guide},
    {"leftshoulder", PadButton::LeftShoulder},
    {"rightshoulder", PadButton::RightShoulder},
    {"dpup", PadButton::DpadUp},
    {"dpdown", PadButton::DpadDown},
    {"dpleft", PadButton::DpadLeft},
    {"dpright", PadButton::DpadRight},
    {"leftstick", PadButton::LeftStick},
    {"rightstick", PadButton::RightStick},
    {"righttrigger", PadButton::RightTrigger},
    {"lefttrigger", PadButton::LeftTrigger},
}};

// Sources: keys below 256, pad p's button b at 256 * (p + 2) + b, margin presses beyond.
constexpr uint32_t kPadBase = 256;
constexpr uint32_t kMarginBase = 0x40000000;
uint32_t keySource(Key k) { return uint32_t(k); }
uint32_t padSource(int pad, PadButton b) { return kPadBase * (uint32_t(pad) + 2) + uint32_t(b); }
bool isPadSource(uint32_t s, int pad) {
    return s < kMarginBase && s >= kPadBase && s / kPadBase == uint32_t(pad) + 2;
}

constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kNext = 4, kPrev = 5;

}  // namespace

std::optional<Key> keyNamed(std::string_view name) {
    for (auto& [n, k] : kKeyNames)
        if (n == name) return k;
    return std::nullopt;
}

std::optional<PadButton> padButtonNamed(std::string_view name) {
    for (auto& [n, b] : kPadNames)
        if (n == name) return b;
    return std::nullopt;
}

Buttons::Buttons(Stage& stage) : stage_(stage), focus_(std::make_unique<FocusRing>(stage)) {
    // No ring while a run flies: the one button only flies then.
    focus_->setSuppressed([this] {
        auto t = taker_.lock();
        return t && t->flying && t->flying();
    });
}

Buttons::~Buttons() = default;

bool Buttons::key(Key k, bool down, bool shift, bool alt) {
    auto taken = stage_.accept(
        {StageInput::ButtonKey, int(k), down ? 1.0 : 0.0, double((shift ? 1 : 0) + (alt ? 2 : 0))});
    if (!taken) return false;
    Role role = Role::None;
    int dir = 0;
    switch (k) {
        case Key::Space:
            role = Role::OneButton;
            dir = -1;  // presses the focused control
            break;
        case Key::Enter:
            role = alt ? Role::Fullscreen : Role::OneButton;
            dir = -1;
            break;
        case Key::Up:
        case Key::W:
            role = Role::OneButton;
            dir = kUp;
            break;
        case Key::Down:
            role = Role::Move;
            dir = kDown;
            break;
        case Key::Left:
            role = Role::Move;
            dir = kLeft;
            break;
        case Key::Right:
            role = Role::Move;
            dir = kRight;
            break;
        case Key::Tab:
            role = Role::Move;
            dir = shift ? kPrev : kNext;
            break;
        case Key::Escape:
        case Key::Backspace:
        case Key::Back:
            role = Role::Back;
            break;
        case Key::F1:
        case Key::Menu:
            role = Role::Menu;
            break;
        case Key::F11:
            role = Role::Fullscreen;
            break;
    }
    return button(keySource(k), role, dir, down);
}

void Buttons::pad(int pad, PadButton b, bool down) {
    auto taken = stage_.accept({StageInput::PadPress, pad, double(int(b)), down ? 1.0 : 0.0});
    if (!taken) return;
    if (pad < 0 || pad > 1000) return;
    pads_.insert(pad);
    Role role = Role::None;
    int dir = 0;
    switch (b) {
        case PadButton::A:
        case PadButton::RightTrigger:
            role = Role::OneButton;
            dir = -1;
            break;
        case PadButton::DpadUp:
        case PadButton::StickUp:
            role = Role::OneButton;
            dir = kUp;
            break;
        case PadButton::DpadDown:
        case PadButton::StickDown:
            role = Role::Move;
            dir = kDown;
            break;
        case PadButton::DpadLeft:
        case PadButton::StickLeft:
            role = Role::Move;
            dir = kLeft;
            break;
        case PadButton::DpadRight:
        case PadButton::StickRight:
            role = Role::Move;
            dir = kRight;
            break;
        case PadButton::B:
        case PadButton::Back:
            role = Role::Back;
            break;
        case PadButton::Start:
            role = Role::Menu;
            break;
        case PadButton::LeftShoulder:
            role = Role::PageLeft;
            break;
        case PadButton::RightShoulder:
            role = Role::PageRight;
            break;
        default:
            break;  // X, Y, the guide, the sticks' clicks, the left trigger: nothing
    }
    button(padSource(pad, b), role, dir, down);
}

void Buttons::padGone(int pad) {
    auto taken = stage_.accept({StageInput::PadGone, pad});
    if (!taken) return;
    bool held = false;
    for (auto it = down_.begin(); it != down_.end();) {
        if (isPadSource(*it, pad)) {
            held = true;
            holding_.erase(*it);
            it = down_.erase(it);
        } else {
            ++it;
        }
    }
    bool known = pads_.erase(pad) > 0;
    if (holding_.empty()) {
        if (auto t = taker_.lock(); t && held && t->hold) t->hold(false);
        watchFrames(false);
    }
    if (held || (known && pads_.empty())) {
        Event e(INPUT_LOST);
        stage_.dispatch(e);
    }
}

void Buttons::marginPress(int source, bool down) {
    auto taken = stage_.accept({StageInput::MarginPress, source, down ? 1.0 : 0.0});
    if (!taken) return;
    if (source < 0 || source > 0xFFFF) return;
    button(kMarginBase + uint32_t(source), Role::OneButton, -2, down);
}

void Buttons::setHoldTaker(const std::shared_ptr<HoldTaker>& taker) {
    taker_ = taker;
    holding_.clear();
    watchFrames(false);
}

bool Buttons::button(uint32_t source, Role role, int dir, bool down) {
    if (role == Role::None) return false;
    checkHold();
    if (!down) {
        if (!down_.erase(source)) return false;
        if (holding_.erase(source) && holding_.empty()) {
            watchFrames(false);
            if (auto t = taker_.lock(); t && t->hold) t->hold(false);
        }
        return false;
    }
    if (!down_.insert(source).second) return false;  // a repeat, or a key already held
    auto taker = taker_.lock();
    bool flying = taker && taker->flying && taker->flying();
    if (role == Role::OneButton && flying) {
        // No ring while a run flies: the one button only flies.
        focus_->hide();
        bool first = holding_.empty();
        holding_.insert(source);
        if (first) {
            watchFrames(true);
            if (taker->hold) taker->hold(true);
        }
        return false;
    }
    if (flying && role != Role::Back && role != Role::Menu && role != Role::Fullscreen)
        return false;
    bool prevented = false;
    switch (role) {
        case Role::OneButton:
            if (dir == -1)
                focus_->press();
            else if (dir >= 0)
                focus_->move(FocusRing::Move(dir));
            break;  // a margin press off a run presses nothing
        case Role::Move:
            focus_->move(FocusRing::Move(dir));
            break;
        case Role::PageLeft:
            focus_->page(-1);
            break;
        case Role::PageRight:
            focus_->page(1);
            break;
        case Role::Back:
            prevented = stage_.keyDown(keys::BACK);
            break;
        case Role::Menu:
            stage_.keyDown(keys::MENU);
            break;
        case Role::Fullscreen:
            if (toggleFullscreen) toggleFullscreen();
            break;
        case Role::None:
            break;
    }
    checkHold();
    return prevented;
}

void Buttons::checkHold() {
    if (holding_.empty()) return;
    auto t = taker_.lock();
    if (t && t->flying && t->flying()) return;
    // The run stopped flying under the hold (a board opened): the hold ends there, and the
    // keys still down press nothing when they come up.
    holding_.clear();
    watchFrames(false);
    if (t && t->hold) t->hold(false);
}

void Buttons::watchFrames(bool on) {
    if (!on) {
        frame_.remove();
        return;
    }
    if (!frame_.connected())
        frame_ = stage_.on(events::ENTER_FRAME, [this](Event&) { checkHold(); });
}

}  // namespace rt
