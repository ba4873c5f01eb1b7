#include "run/PauseBoard.hpp"

#include "art/ArtPicture.hpp"
#include "art/BtnSprite.hpp"
#include "art/UI_map.hpp"
#include "runtime/FocusRing.hpp"
#include "runtime/Tween.hpp"
#include "sound/SOUND.hpp"

namespace {
// Calls an owner's callback if it is set. A copy runs, since the callback may end the scene
// and with it the board that holds it.
void call(std::function<void()> f) {
    if (f) f();
}
}  // namespace

PauseBoard::PauseBoard() {
    setName("pauseBoard");
    bg = art::picture("IMA_PauseBoard_Bg", "bg");
    addChild(bg);

    const auto& icons = UI_map::btnsIconMap;
    const auto& toggles = UI_map::btnsIcon2Map;
    btnsArray = {
        BtnSprite::fromRow(icons, 2, "btn_continue", 22, 5),
        BtnSprite::fromRow(icons, 0, "btn_again", 22, 57),
        BtnSprite::fromRow(icons, 3, "btn_menu", 22, 109),
        BtnSprite::fromRow(toggles, 0, "btn_sound", 22, 161, {0, 1, 2, 3}),
        BtnSprite::fromRow(toggles, 1, "btn_music", 22, 213, {0, 1, 2, 3}),
    };
    for (auto& b : btnsArray) addChild(b);
    rt::FocusRing::preferFocus(btnsArray.front());

    // The callbacks are read at click time, so an owner may fill them after construction.
    RadioBoxOptions cont, again, menu, sound, music;
    cont.btnF = [this] { hideIn(); };
    again.btnF = [this] { call(FunAgain); };
    menu.btnF = [this] { call(FunMenu); };
    sound.btnF = [this] { call(FunSound); };
    music.btnF = [this] { call(FunMusic); };
    // State 1 of a switch is on, state 2 off: each starts in the look of its pause flag.
    const SOUND* reg = SOUND::_root;
    sound.btnCount = 2;
    sound.btnSelected = reg && reg->pauseSound ? 2 : 1;
    music.btnCount = 2;
    music.btnSelected = reg && reg->pauseMusic ? 2 : 1;
    group_.emplace(std::vector<RadioBox::Arg>{btnsArray[0], cont, btnsArray[1], again, btnsArray[2],
                                              menu, btnsArray[3], sound, btnsArray[4], music});

    setVisible(false);
    removed_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onRemoved();
    });
}

PauseBoard::~PauseBoard() { rt::Tween::killTweensOf(this); }

void PauseBoard::showOut() {
    call(FunPause);
    setVisible(true);
    boardOn = true;
    // Sliding in takes the x over from a slide back, whose end (and FunContinue) then never comes.
    slidingBack_ = false;
    slideTo(oPx - 100, 1.0, nullptr);
}

void PauseBoard::hideIn() {
    // A second continue while the board is on its way back would start a second slide, and a
    // second FunContinue.
    if (slidingBack_) return;
    slidingBack_ = true;
    slideTo(oPx, 0.5, [this] {
        slidingBack_ = false;
        setVisible(false);
        boardOn = false;
        call(FunContinue);
    });
}

void PauseBoard::slideTo(double x, double seconds, std::function<void()> done) {
    // The board kills its tweens when it goes, so they never reach a dead board.
    rt::TweenProp px{[this] { return this->x(); }, [this](double v) { setX(v); }, x, "x"};
    auto t = rt::Tween::to(static_cast<const void*>(this), seconds, {px});
    if (done) t.onComplete(std::move(done));
}

void PauseBoard::onRemoved() {
    // A board taken off the stage (its run ended) slides no more and calls nobody later.
    rt::Tween::killTweensOf(this);
    slidingBack_ = false;
}
