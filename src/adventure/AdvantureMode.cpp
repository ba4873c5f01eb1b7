#include "adventure/AdvantureMode.hpp"

AdvantureMode::AdvantureMode()
    : ModeMenu({
          {"back_btn", &UI_map::btnsIconMap, 0, 0, 270, SceneId::ModeSelect},
          {"arcade_btn", &UI_map::selectBtnsMap, 2, 300, 160, SceneId::AdventureRun},
          {"blitz_btn", &UI_map::selectBtnsMap, 3, 300, 210, SceneId::AdventureRun},
          {"blunt_btn", &UI_map::selectBtnsMap, 4, 300, 260, SceneId::AdventureRun},
      }) {}

void AdvantureMode::onStart() { buildMenu(); }

void AdvantureMode::onEnd() { tearDownMenu(); }
