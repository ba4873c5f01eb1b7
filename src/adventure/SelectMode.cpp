#include "adventure/SelectMode.hpp"

SelectMode::SelectMode()
    : ModeMenu({
          {"back_btn", &UI_map::btnsIconMap, 0, 0, 270, SceneId::Title},
          {"levelMode_btn", &UI_map::selectBtnsMap, 0, 160, 125, SceneId::LevelSelect},
          {"adventure_btn", &UI_map::selectBtnsMap, 1, 160, 200, SceneId::AdventureMenu},
      }) {}

void SelectMode::onStart() {
    startTitleMusic();
    buildMenu();
}

void SelectMode::onEnd() { tearDownMenu(); }
