#pragma once
// The real game on the headless runtime, opened on the adventure's scenes.

#include "adventure/AdvantureGame.hpp"
#include "shell/GameSceneControl.hpp"
#include "world/WorldFixture.hpp"

struct AdventureGame : TestGame {
    // Scene 6 as the driver's "scene 6" opens it.
    AdvantureGame& run() { return dynamic_cast<AdvantureGame&>(*control().currentGameScene()); }
    AdvantureGame& startRun(int level = 0) {
        root().gameLevel = level;
        scene(6);
        return run();
    }
    rt::DisplayObject* control(const std::string& name) { return findControl(name); }
    using TestGame::control;
    // Holds the screen until the bird has climbed to the top of the stage.
    void climbToTop(AdvantureGame& r) {
        press(240, 160);
        for (int i = 0; i < 200 && r.hero->y() > 20; ++i) ticks(1);
    }
};
