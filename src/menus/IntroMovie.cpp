#include "menus/IntroMovie.hpp"

#include "runtime/Runtime.hpp"
#include "runtime/Tween.hpp"

IntroMovie::IntroMovie(std::shared_ptr<rt::Clip> clip) : clip_(std::move(clip)) {
    if (!clip_) clip_ = rt::make<rt::Clip>(std::vector<rt::PicturePtr>{}, 24);
    addChild(clip_);
    lastFrame_ = clip_->totalFrames() - 1;
    clip_->onFrame = [this] {
        if (clip_->currentFrame() - 1 == lastFrame_) lastFrameAction();
    };
    // A clip without frames (its art missing) never shows a last frame: it ends at once, on
    // the first display frame, rather than holding the game on a blank intro.
    if (clip_->totalFrames() == 0)
        emptyClip_ = on(rt::events::ENTER_FRAME, [this](rt::Event&) {
            emptyClip_.remove();  // once
            lastFrameAction();
        });
    removed_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event&) { removed(); });
}

IntroMovie::~IntroMovie() {
    if (clip_) clip_->onFrame = nullptr;
    rt::Tween::killTweensOf(this);
}

// The fade stops with the clip: a fade left running while the game is away would hand over to
// the title, and start its music, in the background.
void IntroMovie::stop() {
    if (clip_) clip_->stop();
    rt::Tween::pauseTweensOf(this);
}

void IntroMovie::lastFrameAction() {
    stop();
    if (!endFor_) {
        if (rt::Runtime::exists()) rt::Runtime::get().trace("Game loading error !!");
        return;
    }
    std::weak_ptr<IntroMovie> self = std::static_pointer_cast<IntroMovie>(shared_from_this());
    rt::Tween::to(
        self.lock(), showDown,
        {rt::prop(self.lock(), &rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha, 0.0)})
        .delay(showDelay)
        .onComplete([self] {
            auto movie = self.lock();
            if (!movie || !movie->endFor_) return;
            auto done = movie->endFor_;  // the callback ends the scene that holds this clip
            done();
        });
}

void IntroMovie::removed() {
    // Off the stage, still held by its scene: it listens no more.
    removed_.remove();
    emptyClip_.remove();
    // A clip taken off mid-fade hands over nothing.
    endFor_ = nullptr;
    if (rt::Runtime::exists())
        rt::Runtime::get().trace("-- debug :IntroMovie '" + name() + "' Removed !!");
}
