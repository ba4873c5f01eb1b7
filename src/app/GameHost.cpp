/*
 * Puts the entry object on the current runtime's stage, with the optional debug panel added after
 * it, and takes both down on destruction. A runtime with a stage must therefore exist before the
 * host is made.
 */
#include "app/GameHost.hpp"

#include "runtime/Runtime.hpp"
#include "shell/Debug.hpp"
#include "shell/Plumeroc.hpp"

GameHost::GameHost(const GameHostOptions& opt) {
    auto& stage = *rt::Runtime::get().stage();
    apk_ = Plumeroc_apk::create(stage);
    if (opt.debugOverlay) {
        debugPanel_ = rt::make<rt::Container>();
        debugPanel_->setName("Debug");
        stage.addChild(debugPanel_);
        Debug::initDebug(debugPanel_);
    }
}

GameHost::~GameHost() {
    // The root's teardown detaches the overlay; the panel goes here.
    if (debugPanel_ && debugPanel_->parent()) debugPanel_->parent()->removeChild(*debugPanel_);
    if (apk_) {
        if (apk_->parent()) apk_->parent()->removeChild(*apk_);
        // The root is detached and let go while its parent, the entry object, still exists.
        if (apk_->main && apk_->main->parent()) apk_->removeChild(*apk_->main);
        apk_->main.reset();
        apk_.reset();
    }
}

Plumeroc& GameHost::root() const { return *apk_->main; }
