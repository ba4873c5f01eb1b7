#include "menus/companyIntro.hpp"

#include <cmath>

#include "menus/IntroMovie.hpp"
#include "runtime/Runtime.hpp"
#include "save/ComInfo.hpp"
#include "shell/GameSceneControl.hpp"

void companyIntro::onStart() {
    advMovie1 = rt::make<IntroMovie>(rt::Runtime::get().resources().clip("MC_IntroMovie"));
    advMovie1->setName("advMovie1");
    // Centred on whole pixels: the spare width and height cut to integers, then halved down.
    auto half = [](double spare) { return std::floor(double(int(spare)) / 2); };
    advMovie1->setX(half(ComInfo::SceneWidth - advMovie1->width()));
    advMovie1->setY(half(ComInfo::SceneHeight - advMovie1->height()));
    advMovie1->setEndFor([] { GameSceneControl::open(SceneId::Title); });
    addChild(advMovie1);
    GameScene::onStart();
}

// A focus return skips the rest of the intro.
void companyIntro::onActive() { GameSceneControl::open(SceneId::Title); }

// The intro has no sound to pause; the clip waits where it stands.
void companyIntro::onDeactive() {
    if (advMovie1) advMovie1->stop();
}

void companyIntro::onEnd() {
    if (advMovie1) {
        advMovie1->stop();
        removeChild(*advMovie1);
        advMovie1.reset();
    }
    GameScene::onEnd();
}
